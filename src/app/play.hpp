#pragma once
// `quorlex play`: the game in a window.
#include <iosfwd>
#include <string>

namespace qx {

struct PlayOptions {
    std::string scene = "PreMenu";
    std::string assets;  // empty: the game's own assets
    std::string prefs;  // empty: the user's store
    std::string lang;
    int window_w = 1280, window_h = 720;
    bool bot = false;  // the level bot drives every level reached; the menus are left to the player
};

// Opens a resizable window with an OpenGL ES 3.0 context and runs the game at the display's
// rate until the window closes or the game quits. 0 then; 1 when there is no display to open a
// window on, or the scene cannot load (the message is written to err).
int run_play(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace qx
