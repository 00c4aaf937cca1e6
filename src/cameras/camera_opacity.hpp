#pragma once
// On the perspective camera: terrain that stands between the camera and the player's train turns
// see-through and fades further; once the view is clear it fades back and takes its normal
// shading again.
#include "platform/camera.hpp"
#include "platform/render/material.hpp"

namespace qx {

class CameraOpacity : public Behaviour {
public:
    static constexpr float reach = 30;  // metres from the camera towards the train

    Ref<GameObject> player;
    const Shader* shaderDifuse = nullptr;
    const Shader* shaderTransparent = nullptr;
    float targetAlpha = 0.3f;
    float time = 0.5f;
    Ref<GameObject> o;
    bool mustFadeBack = false;
    Ref<Camera> PerspCam;

    void FadeUp(GameObject* f);
    void FadeDown(GameObject* f);
    // The tween's completion call: the solid shading again, once the piece is wholly opaque.
    void SetDifuseShading(GameObject* f);

    void start() override;
    void update() override;
    static void describe(Schema<CameraOpacity>& s);
};

}  // namespace qx
