#include "app/play.hpp"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include <SDL2/SDL.h>

#include "app/audio_device.hpp"
#include "app/gfx/gl_context.hpp"
#include "app/gfx/renderer.hpp"
#include "app/scene_renderer.hpp"
#include "app/sdl_input.hpp"
#include "app/shot.hpp"
#include "menus/quality.hpp"
#include "app/game_types.hpp"
#include "app/level_bot.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {

// A frame longer than this (a stall, a debugger stop) counts as this long, so the game does
// not leap ahead.
constexpr double max_frame_seconds = 0.1;

bool has_display() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// SDL falls back to drivers that show nothing when it finds no display.
bool shows_nothing(std::string_view driver) { return driver.empty() || driver == "offscreen" || driver == "dummy"; }

// SDL for the whole game: the check of the video driver and the window share one start, and
// the end shuts down all SDL started meanwhile.
struct SdlSession {
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~SdlSession() { SDL_Quit(); }
};

int no_window(std::ostream& err, const std::string& why) {
    err << "quorlex play: cannot open a window here (" << why
        << "); to see a scene without a display, run `quorlex shot --scene NAME --seconds S --out FILE.png`\n";
    return 1;
}

}  // namespace

int run_play(const PlayOptions& o, std::ostream& out, std::ostream& err) {
    if (!has_display()) return no_window(err, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Each contact reaches the game once: as a touch, or as the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SdlSession sdl;
    if (!sdl.started) return no_window(err, SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (shows_nothing(driver)) return no_window(err, "SDL found no display, only the video driver \"" + driver + "\"");
    std::string error;
    std::unique_ptr<gfx::GlContext> context =
        gfx::GlContext::create({.offscreen = false, .size = {o.window_w, o.window_h}}, error);
    if (!context) return no_window(err, error);

    register_game_types();
    EngineOptions eo;
    eo.prefs_path = o.prefs.empty() ? Prefs::default_path() : o.prefs;
    eo.language = o.lang;
    eo.assets_dir = o.assets;
    eo.echo_log = true;
    Engine engine(eo);
    apply_stored_quality(engine);
    engine.app().set_url_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });

    std::unique_ptr<gfx::Renderer> renderer;
    try {
        renderer = std::make_unique<gfx::Renderer>(engine.log());
    } catch (const std::exception& e) {
        err << "quorlex play: cannot draw: " << e.what() << "\n";
        return 1;
    }
    SceneRenderer scene(engine, engine.log(), uploads_to(*renderer));
    AudioDevice audio(engine.log());

    Input& input = engine.system<Input>();
    SDL_Window* window = context->window();
    SdlInput events(
        input,
        [window] {
            glm::ivec2 size;
            SDL_GetWindowSize(window, &size.x, &size.y);
            return size;
        },
        [&context] { return context->drawable_size(); });
    events.refresh_size();
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        int window_w = 1;
        SDL_GetWindowSize(window, &window_w, nullptr);
        input.set_dpi(dpi * static_cast<float>(context->drawable_size().x) / static_cast<float>(std::max(window_w, 1)));
    }

    if (!engine.load_scene_now(o.scene, &error)) {
        err << "quorlex play: " << error << "\n";
        return 1;
    }
    out << "quorlex play: " << engine.scene_name() << (audio.is_open() ? "" : " (silent)") << std::endl;

    std::unique_ptr<LevelBot> bot = o.bot ? std::make_unique<LevelBot>(engine) : nullptr;
    SDL_StopTextInput();
    bool typing = false;
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    gfx::Frame frame;
    bool running = true;
    while (running && !engine.app().quit_requested()) {
        const bool was_paused = events.paused();
        SDL_Event e;
        // Paused, the loop sleeps until something happens: no ticks, no drawing.
        if (was_paused && SDL_WaitEvent(&e)) running = events.handle(e);
        while (running && SDL_PollEvent(&e)) running = events.handle(e);
        if (!running) break;
        if (events.paused() != was_paused) {
            audio.set_paused(events.paused());
            last = SDL_GetPerformanceCounter();  // the time away does not count
        }
        if (events.paused()) continue;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(now - last) / ticks_per_second, max_frame_seconds);
        last = now;
        if (bot) bot->step();
        engine.tick(static_cast<float>(dt));
        audio.update(engine);
        if (input.text_input_wanted() != typing) {
            typing = input.text_input_wanted();
            if (typing) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
        scene.build(frame);
        renderer->draw(frame, context->drawable_size());
        context->swap();  // waits for the display's next refresh where it can
        if (SDL_GL_GetSwapInterval() == 0) {
            // No refresh to wait for (a virtual display): do not draw faster than 60 frames a second.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks_per_second;
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        }
    }
    return 0;
}

}  // namespace qx
