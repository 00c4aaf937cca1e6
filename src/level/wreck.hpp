#pragma once
// What is left of a destroyed vehicle: it fades out and disappears after 15 s.
#include <vector>

#include "platform/render/mesh_renderer.hpp"

namespace qx {

class Wreck : public Behaviour {
public:
    float fadePerSecond = 2.5f;  // alpha lost per second

    Routine DieTime();
    void start() override;
    void update() override;

    static void describe(Schema<Wreck>& s);

private:
    std::vector<Ref<MeshRenderer>> parts_;  // every renderer of the wreck fades alike
};

}  // namespace qx
