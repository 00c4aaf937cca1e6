#pragma once
#include "platform/render/mesh_renderer.hpp"

namespace qx {

// Scrolls the main texture of its material along v, on game time.
class ScrollTexture : public Behaviour {
public:
    float scrollSpeed = 0.5f;  // texture units per second
    Ref<MeshRenderer> rend;

    void start() override;
    void update() override;
    static void describe(Schema<ScrollTexture>& s) { s.field("scrollSpeed", &ScrollTexture::scrollSpeed).field("rend", &ScrollTexture::rend); }
};

// Scrolls the main texture along u, on game time, when its object has a renderer.
class FFCloudFlow : public Behaviour {
public:
    float m_SpeedU = 0.1f;  // texture units per second

    void update() override;
    static void describe(Schema<FFCloudFlow>& s) { s.field("m_SpeedU", &FFCloudFlow::m_SpeedU); }
};

}  // namespace qx
