#pragma once
// What the menu screens share.
#include "platform/engine.hpp"

namespace qx {

// Menu screens run at the normal pace: a level may have been left paused or at the end of its
// win, with game time stopped, and the menus' slides and count-downs wait in game time.
inline void resume_game_time(Engine& engine) { engine.time().set_scale(1); }

}  // namespace qx
