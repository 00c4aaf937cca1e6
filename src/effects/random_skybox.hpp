#pragma once
#include <vector>

#include "platform/render/material.hpp"

namespace qx {

// The scene's sky, one of several chosen at random.
class RandomSkybox : public Behaviour {
public:
    std::vector<MaterialRef> skyboxes;

    void start() override;
    static void describe(Schema<RandomSkybox>& s) { s.field("skyboxes", &RandomSkybox::skyboxes); }
};

}  // namespace qx
