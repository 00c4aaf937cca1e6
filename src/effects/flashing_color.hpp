#pragma once
#include "platform/math.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

// A material colour swinging between two colours and back, on game time: it stands still
// while the game is paused.
class FlashingColor : public Behaviour {
public:
    Color colorStart{1, 0, 0, 1};
    Color colorEnd{0, 1, 0, 1};
    float duration = 1;  // seconds from one colour to the other
    Ref<MeshRenderer> rend;

    void start() override;
    void update() override;
    static void describe(Schema<FlashingColor>& s);
};

}  // namespace qx
