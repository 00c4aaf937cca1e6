/*
 * Steps through the cameras on each press, using cam_state to remember the last one chosen:
 * camera2, camera3, camera1, then camera2 again.
 */
#include "trains/switch_cameras1.hpp"

namespace qx {

void SwitchCameras1::test() {
    require(get_component<AudioSource>(), "the camera button's audio source").play_one_shot(mySound);
    Ref<Camera>* next = nullptr;
    switch (cam_state) {
        case 1: next = &camera3; cam_state = 2; break;
        case 2: next = &camera1; cam_state = 3; break;
        case 0:
        case 3: next = &camera2; cam_state = 1; break;
        // An unknown state leaves the cameras as they are, though the sound has already played.
        default: return;
    }
    // Compares member addresses, so exactly one of the three members matches next.
    for (Ref<Camera>* c : {&camera1, &camera2, &camera3}) (*c)->set_enabled(c == next);
    activeCamera = *next;
}

void SwitchCameras1::describe(Schema<SwitchCameras1>& s) {
    s.field("cam_state", &SwitchCameras1::cam_state)
        .field("activeCamera", &SwitchCameras1::activeCamera)
        .field("camera1", &SwitchCameras1::camera1)
        .field("camera2", &SwitchCameras1::camera2)
        .field("camera3", &SwitchCameras1::camera3)
        .field("mySound", &SwitchCameras1::mySound)
        .operation("test", &SwitchCameras1::test);
}

}  // namespace qx
