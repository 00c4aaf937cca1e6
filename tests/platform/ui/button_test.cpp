// Buttons: clicks reach bound operations; which element a touch reaches; bindings in scene files.
#include <functional>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "ui_world.hpp"

namespace qx {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Builds buttons from scene text or in code, sends touches at screen points and reads the counts
// that bound operations leave in a UiProbe. A touch goes to the topmost element that takes
// raycasts, and a click needs press and release on the same button. A binding joins a target
// object, a "Class.Operation" name and an optional argument. It is checked when it is made: a
// scene load returns the message, while on_click.add throws. The screen starts at 1920 by 1080, so
// (960, 540) is its centre.
class Buttons : public testing::UiWorld {};

// Play is 200 by 100 around the screen centre. Its two bindings tell a plain operation from one
// with a stored argument: one tap adds 1 to hits and 3 to added.
const char* play_scene = R"({"objects": [
  {"name": "Game", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "size_delta": [200, 100]},
      {"type": "Image", "picture": "play"},
      {"type": "Button", "on_click": [
        {"target": {"ref": "Game"}, "call": "UiProbe.Hit"},
        {"target": {"ref": "Game"}, "call": "UiProbe.Add", "arg": 3}]}]}]}]})";

TEST_F(Buttons, TapReachesTheBoundOperationsOnRelease) {
    ASSERT_EQ(load(play_scene), "");
    auto* game = engine.find("Game")->get_component<testing::UiProbe>();
    press(1, {960, 540});
    EXPECT_EQ(game->hits, 0);
    release(1, {960, 540});
    EXPECT_EQ(game->hits, 1);
    EXPECT_EQ(game->added, 3);

    // The same through the scripted tap, which takes two frames.
    std::string error;
    // A true return means only that the tap was accepted; the click has happened once the two
    // frames have run, taking hits from 1 to 2.
    EXPECT_TRUE(ui_click(engine, "Canvas/Play", error)) << error;
    frames(2);
    EXPECT_EQ(game->hits, 2);
}

TEST_F(Buttons, ClicksWorkWhileTheGameIsPaused) {
    Button& b = button(canvas(), "Pause", {0, 0});
    b.on_click.add(probe().game_object(), "UiProbe.Hit");
    engine.time().set_scale(0);
    tap(centre(b));
    EXPECT_EQ(probe().hits, 1);
}

TEST_F(Buttons, UnusableButtonsIgnoreTaps) {
    // clicks is 0 unless a row says otherwise, so only the usable row expects a hit. That row
    // shows that the tap point does reach the button; without it the zeros would prove nothing.
    struct Case {
        const char* what;
        std::function<void(Button&)> spoil;
        int clicks = 0;
    };
    const Case cases[] = {
        {"usable", [](Button&) {}, 1},
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.set_enabled(false); }},
        {"inactive", [](Button& b) { b.game_object().set_active(false); }},
        {"inactive parent", [](Button& b) { b.transform().parent()->game_object().set_active(false); }},
        {"image not a raycast target", [](Button& b) { b.get_component<Image>()->raycast_target = false; }},
        {"image disabled", [](Button& b) { b.get_component<Image>()->set_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& root = canvas(std::string("Canvas ") + c.what);
        Button& b = button(element(root, "Panel", {0, 0}, {600, 600}).game_object(), "B", {0, 0});
        b.on_click.add(probe().game_object(), "UiProbe.Hit");
        // Measured before spoil, so that the tap goes to where the button was shown even when it
        // is then switched off.
        glm::vec2 at = centre(b);
        c.spoil(b);
        int before = probe().hits;
        tap(at);
        EXPECT_EQ(probe().hits, before + c.clicks);
        // Each case puts its button in the same spot, so the old canvas has to be gone before the
        // next tap.
        engine.destroy(root);
        frames(1);
    }
}

TEST_F(Buttons, NonInteractableButtonShowsItsDisabledColour) {
    Button& b = button(canvas(), "B", {0, 0});
    b.interactable = false;
    frames(1);
    EXPECT_EQ(b.get_component<Image>()->tint, b.disabled_color);
    EXPECT_EQ(b.get_component<Image>()->drawn_color(), b.disabled_color);
    b.interactable = true;
    press(1, centre(b));
    EXPECT_EQ(b.get_component<Image>()->tint, b.pressed_color);
    release(1, centre(b));
    EXPECT_EQ(b.get_component<Image>()->tint, b.normal_color);
}

TEST_F(Buttons, PressOnOneAndReleaseOnAnotherClicksNeither) {
    GameObject& root = canvas();
    Button& left = button(root, "Left", {-300, 0});
    Button& right = button(root, "Right", {300, 0});
    left.on_click.add(probe().game_object(), "UiProbe.Hit");
    right.on_click.add(probe().game_object(), "UiProbe.Add", 1);
    press(1, centre(left));
    move(1, centre(right));
    release(1, centre(right));
    EXPECT_EQ(probe().hits, 0);
    EXPECT_EQ(probe().added, 0);
    EXPECT_FALSE(left.is_pressed());

    // Leaving the button and coming back before the release still clicks it.
    press(2, centre(left));
    // Being off the button for a while does not cancel the press; what counts is where the pointer
    // is at the release.
    move(2, {10, 10});
    move(2, centre(left));
    release(2, centre(left));
    EXPECT_EQ(probe().hits, 1);
}

TEST_F(Buttons, TopmostElementTakesTheTap) {
    GameObject& low = canvas("Low", 0);
    GameObject& high = canvas("High", 5);
    Button& under = button(high, "Under", {0, 0});       // earlier sibling
    Button& over = button(high, "Over", {50, 0});        // later sibling, overlapping
    Button& other = button(low, "OtherCanvas", {0, 0});  // created first, but a lower canvas
    Button& parent = button(high, "Parent", {0, 300}, {400, 200});
    Button& child = button(parent.game_object(), "Child", {0, 0}, {100, 100});
    // Each button adds its own power of ten, so the digits of added tell which button was clicked
    // and how often: 11011 is one click each on Child, Parent, Over and Under, and none on
    // OtherCanvas.
    const std::vector<std::pair<Button*, int>> values{{&under, 1}, {&over, 10}, {&other, 100}, {&parent, 1000}, {&child, 10000}};
    for (auto [b, n] : values) b->on_click.add(probe().game_object(), "UiProbe.Add", n);

    tap(centre(under) + glm::vec2(40, 0));  // inside both siblings
    EXPECT_EQ(probe().added, 10);
    // 90 to the left of Under's centre is 140 to the left of Over's, which is outside Over.
    tap(centre(under) - glm::vec2(90, 0));  // inside the lower sibling only
    EXPECT_EQ(probe().added, 11);
    tap(centre(child));
    EXPECT_EQ(probe().added, 10011);
    tap(centre(parent) + glm::vec2(150, 0));  // the parent outside its child
    EXPECT_EQ(probe().added, 11011);

    // A picture over a button blocks it; one that takes no touches lets them through.
    RectTransform& cover = element(high, "Cover", {0, 0}, {50, 50});
    Image& picture = *cover.game_object().add_component<Image>();
    // Cover has no button, yet as the latest sibling it takes the touch, so the total stays as it
    // was.
    tap(centre(under));
    EXPECT_EQ(probe().added, 11011);
    picture.raycast_target = false;
    // With Cover letting touches through, the point lies in both Under and Over; the later sibling
    // Over wins and adds its 10.
    tap(centre(under));
    EXPECT_EQ(probe().added, 11021);

    // Switching the higher canvas off hands the spot to the lower one.
    high.set_active(false);
    tap({960, 540});
    EXPECT_EQ(probe().added, 11121);
}

TEST_F(Buttons, PressDipsTheButtonForATenthOfASecondOfRealTime) {
    Button& b = button(canvas(), "B", {0, 0});
    // Game time stands still, so the dip can only run out on real time.
    engine.time().set_scale(0);
    Rect rest = b.get_component<RectTransform>()->screen_rect();
    press(1, centre(b));
    EXPECT_FLOAT_EQ(b.visual_scale(), Button::dip_scale);
    std::vector<UiDrawCommand> drawn;
    ui.build_draw_list(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].rect.width, rest.width * Button::dip_scale, 1e-3);
    EXPECT_NEAR(drawn[0].rect.center().x, rest.center().x, 1e-3);
    frames(2);  // 0.04 s
    EXPECT_GT(b.visual_scale(), Button::dip_scale);
    EXPECT_LT(b.visual_scale(), 1);
    // Two and then three frames of 0.02 s make 0.1 s. The pointer is still down, so it is time and
    // not the release that ends the dip.
    frames(3);
    EXPECT_FLOAT_EQ(b.visual_scale(), 1);

    b.interactable = false;
    press(2, centre(b));
    EXPECT_FLOAT_EQ(b.visual_scale(), 1);
}

TEST_F(Buttons, APressClicksThroughTheNearestSourceUpFromTheButton) {
    GameObject& root = canvas();
    auto* source = root.add_component<AudioSource>();
    // Keeps the source from starting by itself, so that is_playing() speaks only of the buttons.
    source->play_on_awake = false;
    Button& silent = button(root, "Silent", {-400, 0});
    Button& b = button(root, "B", {0, 0});
    b.press_sound = engine.system<AudioLibrary>().find("click");
    ASSERT_NE(b.press_sound, nullptr);
    tap(centre(silent));
    EXPECT_FALSE(source->is_playing());
    press(1, centre(b));
    EXPECT_TRUE(source->is_playing()) << "on the press, before the release";
    release(1, centre(b));
    b.interactable = false;
    // Ends the sound of the earlier press, so that playing again could only come from the button
    // that is no longer interactable.
    source->stop();
    tap(centre(b));
    EXPECT_FALSE(source->is_playing());
}

TEST_F(Buttons, ARoundedPictureKeepsItsRadiusInPixels) {
    GameObject& root = canvas();
    root.get_component<Canvas>()->reference_resolution = {960, 540};  // two pixels a unit
    Button& b = button(root, "Round", {0, 0}, {120, 120});
    // Half of the 120 unit side, which makes a circle; at scale 2 that is a radius of 120 pixels
    // in a square of 240.
    b.get_component<Image>()->corner_radius = 60;
    std::vector<UiDrawCommand> drawn;
    ui.layout();
    ui.build_draw_list(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].corner_radius, 120);
    EXPECT_FLOAT_EQ(drawn[0].rect.width, 240);
}

TEST_F(Buttons, CopiedButtonCallsTheCopiedTarget) {
    GameObject& root = canvas();
    RectTransform& panel = element(root, "Panel", {0, 0}, {400, 400});
    auto& own = *panel.game_object().add_component<testing::UiProbe>();
    Button& b = button(panel.game_object(), "B", {0, 0});
    b.on_click.add(panel.game_object(), "UiProbe.Hit");
    // The copy will lie in the same place. With the original off, only the copy can take the tap,
    // and own.hits would rise only if the copied binding still pointed at the old panel.
    panel.game_object().set_active(false);

    GameObject& copy = engine.instantiate(panel.game_object(), &root.transform());
    copy.set_active(true);
    frames(1);
    tap({960, 540});
    EXPECT_EQ(copy.get_component<testing::UiProbe>()->hits, 1);
    EXPECT_EQ(own.hits, 0);
}

TEST_F(Buttons, BadBindingIsASceneLoadErrorNamingTheField) {
    struct Case {
        const char* binding;
        const char* error;
    };
    // Each row spoils one part of a binding. The "[0]" is the place of the binding in on_click,
    // and the message starts with the file, the object's path and the field.
    const Case cases[] = {
        {R"({"target": {"ref": "Nowhere"}, "call": "UiProbe.Hit"})", "[0]: target: no object \"Nowhere\" in this scene"},
        {R"({"target": {"ref": "Game"}, "call": "Gadget.GogoStart"})", "[0]: call: no component type \"Gadget\""},
        {R"({"target": {"ref": "Canvas"}, "call": "UiProbe.Hit"})", "[0]: target: \"Canvas\" has no UiProbe"},
        {R"({"target": {"ref": "Game"}, "call": "UiProbe.Miss"})", "[0]: call: UiProbe has no operation \"Miss\""},
        {R"({"target": {"ref": "Game"}, "call": "Hit"})", "[0]: call: expected \"Class.Operation\", got \"Hit\""},
        {R"({"target": {"ref": "Game"}, "call": "UiProbe.Add"})",
         "[0]: call: UiProbe.Add takes a whole number, but this event passes nothing (give it as \"arg\")"},
        {R"({"target": {"ref": "Game"}, "call": "UiProbe.Hit", "arg": 1})", "[0]: arg: UiProbe.Hit takes 0 arguments, not 1"},
        {R"({"target": {"ref": "Game"}, "call": "UiProbe.Add", "arg": "three"})",
         "[0]: arg: UiProbe.Add takes a whole number, got \"three\""},
        {R"({"target": {"ref": "Game"}, "call": "UiProbe.Hit", "args": [1]})", "[0]: args: unknown key (expected target, call, arg)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        std::string scene = std::string(R"({"objects": [{"name": "Game", "components": [{"type": "UiProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "B", "components": [
            {"type": "Button", "on_click": [)") + c.binding + "]}]}]}]}";
        std::string error = load(scene);
        EXPECT_THAT(error, HasSubstr(std::string("ui.json: Canvas/B: Button.on_click: ") + c.error));
    }
    EXPECT_EQ(engine.find("Canvas"), nullptr);  // nothing of a failed load stays
}

TEST_F(Buttons, ScriptedTapNamesWhatIsWrong) {
    ASSERT_EQ(load(play_scene), "");
    auto click = [&](std::string_view path) {
        std::string error;
        EXPECT_FALSE(ui_click(engine, path, error)) << path;
        return error;
    };
    EXPECT_EQ(click("Canvas/Stop"), "no object \"Canvas/Stop\"");
    EXPECT_EQ(click("Game"), "\"Game\" has no Button or InputField");
    // An inactive object is still found by its path, so the message speaks of its state and not of
    // a missing object.
    engine.find("Canvas/Play")->set_active(false);
    EXPECT_EQ(click("Canvas/Play"), "\"Canvas/Play\" is not active");
}

TEST_F(Buttons, BindingInCodeThatDoesNotFitThrows) {
    Button& b = button(canvas(), "Play", {0, 0});
    // The mistake shows at the add itself, not at the first click.
    EXPECT_THAT([&] { b.on_click.add(probe().game_object(), "UiProbe.Nowhere"); },
                ThrowsMessage<std::invalid_argument>(HasSubstr("UiProbe has no operation \"Nowhere\"")));
}

TEST_F(Buttons, FailingHandlerIsLoggedAndTheOthersStillRun) {
    struct Thrower : Behaviour {
        void Boom() { throw MissingReference("missing Text: scoreText"); }
        static void describe(Schema<Thrower>& s) { s.operation("Boom", &Thrower::Boom); }
    };
    // Bindings name the type as text, so it has to be registered before "Thrower.Boom" is added.
    Registry::global().add<Thrower>();
    GameObject& bomb = object("Bomb");
    bomb.add_component<Thrower>();
    Button& b = button(canvas(), "B", {0, 0});
    b.on_click.add(bomb, "Thrower.Boom");
    b.on_click.add(probe().game_object(), "UiProbe.Hit");
    tap(centre(b));
    EXPECT_TRUE(logged("Bomb: Thrower.Boom: missing Text: scoreText"));
    EXPECT_EQ(probe().hits, 1);

    // The binding outlives its target. The log line now starts with the button's path and field
    // instead of the target's name, and the other binding still runs.
    engine.destroy(bomb);
    frames(1);
    tap(centre(b));
    EXPECT_TRUE(logged("Canvas/B: Button.on_click: Thrower.Boom: its target is gone"));
    EXPECT_EQ(probe().hits, 2);
}

}  // namespace
}  // namespace qx
