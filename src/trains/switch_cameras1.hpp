/*
 * Keeps the place in the camera cycle between presses, with the cameras and the sound to play.
 */
#pragma once
// The camera button: cycles three cameras.
#include "platform/audio/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SwitchCameras1 : public Behaviour {
public:
    // 0 before the first press; 1, 2 and 3 then stand for camera2, camera3 and camera1.
    int cam_state = 0;
    Ref<Camera> activeCamera;
    Ref<Camera> camera1;
    Ref<Camera> camera2;
    Ref<Camera> camera3;
    const AudioClip* mySound = nullptr;

    void test();
    static void describe(Schema<SwitchCameras1>& s);
};

}  // namespace qx
