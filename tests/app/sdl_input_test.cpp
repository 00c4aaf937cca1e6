// SDL events as the game hears them: the mouse and fingers in drawable pixels, each contact
// once, keys by name, the wheel, the screen's size, and pausing while the app is away.
#include "app/sdl_input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Hands made-up SDL events straight to SdlInput, with no real window, and reads the outcome from
// the engine's Input, mostly after a frame has run. The two size callbacks capture the fixture, so
// a test changes the display by assigning window and drawable.
class SdlEvents : public testing::TestWorld {
protected:
    // A window of 640x360 screen units drawn at 1280x720 pixels, as on a high-density display.
    SdlEvents() : events(input, [this] { return window; }, [this] { return drawable; }) { events.refresh_size(); }

    // Positions are in window units, not pixels. A which of SDL_TOUCH_MOUSEID marks a mouse event
    // that SDL made from a touch.
    static SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1. A touch of SDL_MOUSE_TOUCHID
    // marks a finger event that SDL made from the mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // The two data fields carry the new size for size events; the other window events here leave
    // them at 0.
    static SDL_Event window_event(Uint8 what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }
    static SDL_Event plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
    // handle returns false for events that end the app, so this helper fits only those that keep
    // it running.
    void send(const SDL_Event& e) { EXPECT_TRUE(events.handle(e)); }

    // Members are initialised in this order: events takes input, and its callbacks read window and
    // drawable as soon as the constructor refreshes the size. Keep events last.
    Input& input = engine.system<Input>();
    glm::ivec2 window{640, 360}, drawable{1280, 720};
    SdlInput events;
};

TEST_F(SdlEvents, TheMouseIsTheFirstTouchInPixels) {
    send(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 50));
    frames(1);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].finger_id, Input::mouse_finger);
    // The drawable is twice the window in each direction, so (100, 50) becomes (200, 100).
    EXPECT_EQ(input.pointer_position(), glm::vec2(200, 100));
    EXPECT_TRUE(input.pointer_down());
    send(mouse_button(SDL_MOUSEBUTTONUP, 110, 50));
    frames(1);
    EXPECT_TRUE(input.pointer_up());

    // Touches that SDL also reports as the mouse are taken once, as touches.
    send(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    // No release follows, so a press that had been taken would still be held and counted here.
    frames(2);
    EXPECT_EQ(input.touch_count(), 0);
}

TEST_F(SdlEvents, FingersAreScaledToTheDrawableAndFollowedById) {
    send(finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
    send(finger(SDL_FINGERDOWN, 12, 0.75f, 0.5f));
    send(finger(SDL_FINGERDOWN, 13, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // the mouse, again
    frames(1);
    ASSERT_EQ(input.touch_count(), 2);
    // 0.25 * 1280 = 320 and 0.5 * 720 = 360; the second finger is at 0.75 * 1280 = 960.
    EXPECT_EQ(input.touches()[0].position, glm::vec2(320, 360));
    EXPECT_EQ(input.touches()[1].position, glm::vec2(960, 360));
    send(finger(SDL_FINGERMOTION, 12, 0.8f, 0.5f));
    frames(1);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::moved);
    // 0.8 * 1280 = 1024, which is 64 pixels to the right of 960.
    EXPECT_EQ(input.touches()[1].delta, glm::vec2(64, 0));
    // Finger 11 lifts although 12 moved last, so the match has to be by id.
    send(finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
    frames(1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::ended);
}

TEST_F(SdlEvents, KeysByNameWheelAndTyping) {
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    frames(1);
    EXPECT_TRUE(input.get_key_down("Escape"));
    // One key press shows up both under the key's own name and as the named button bound to it.
    EXPECT_TRUE(input.get_button_down("Quit"));
    send(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held down: no new press
    frames(1);
    EXPECT_FALSE(input.get_button_down("Quit"));
    EXPECT_TRUE(input.get_button("Quit"));
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    frames(1);
    EXPECT_TRUE(input.get_button_up("Quit"));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    send(wheel);
    frames(1);
    EXPECT_TRUE(input.get_button_down("ZoomIn"));
    // The same y of 1 is sent again with only the direction changed, so the flag alone must
    // reverse the zoom.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    frames(1);
    send(wheel);
    frames(1);
    EXPECT_TRUE(input.get_button_down("ZoomOut")) << "a flipped wheel turns the other way";

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The size limit keeps the copy inside SDL's fixed array and ends it with a zero. The letters
    // are not ASCII, so the text must come through as whole UTF-8.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ёж");
    send(text);
    frames(1);
    EXPECT_EQ(input.text_typed(), "Ёж");
}

TEST_F(SdlEvents, ResizingTellsTheScreenSizeAndOrientation) {
    EXPECT_EQ(input.screen_size(), glm::vec2(1280, 720));
    EXPECT_FALSE(input.portrait());
    window = {360, 640};
    drawable = {720, 1280};
    // The event carries 360x640 window units, yet 720x1280 is expected: the size comes from the
    // drawable callback, which is why both members are set before sending. No frame is needed for
    // it to take effect.
    send(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 360, 640));
    EXPECT_EQ(input.screen_size(), glm::vec2(720, 1280));
    EXPECT_TRUE(input.portrait());
}

TEST_F(SdlEvents, AwayFromTheAppItPausesAndLetsGoOfWhatWasHeld) {
    struct Case {
        SDL_Event away, back;
    };
    // Each row pairs a way of leaving with the event that undoes it. The loop reuses one fixture,
    // so a row must leave nothing held or paused for the next.
    const Case cases[] = {
        {window_event(SDL_WINDOWEVENT_FOCUS_LOST), window_event(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {window_event(SDL_WINDOWEVENT_MINIMIZED), window_event(SDL_WINDOWEVENT_RESTORED)},
        {plain(SDL_APP_WILLENTERBACKGROUND), plain(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
        send(key(SDL_KEYDOWN, SDLK_PLUS));
        frames(1);
        ASSERT_EQ(input.touch_count(), 1);
        EXPECT_FALSE(events.paused());

        send(c.away);
        EXPECT_TRUE(events.paused());
        frames(1);
        // The held finger ends as cancelled rather than ended, so leaving the app is
        // distinguishable from lifting the finger. The plus key, which holds ZoomIn, is let go
        // too.
        EXPECT_EQ(input.touches()[0].phase, TouchPhase::cancelled);
        EXPECT_FALSE(input.get_button("ZoomIn"));
        send(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f));  // nothing reaches the paused game
        send(finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
        frames(1);
        EXPECT_EQ(input.touch_count(), 0);

        send(c.back);
        EXPECT_FALSE(events.paused());
    }
    // Away for two reasons, back only when both have passed.
    send(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    // The reasons are tracked separately: being restored clears the minimising but not the lost
    // focus, so the pause stays.
    send(window_event(SDL_WINDOWEVENT_MINIMIZED));
    send(window_event(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(events.paused());
    send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(events.paused());
}

TEST_F(SdlEvents, ClosingQuits) {
    // send cannot be used here, since it expects handle to return true.
    EXPECT_FALSE(events.handle(plain(SDL_QUIT)));
    EXPECT_FALSE(events.handle(window_event(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_FALSE(events.handle(plain(SDL_APP_TERMINATING)));
}

}  // namespace
}  // namespace qx
