// Canvas scaling from the reference resolution, anchors, and the Transform that carries them.
#include <cmath>

#include "ui_world.hpp"

namespace qx {
namespace {

class Layout : public testing::UiWorld {};

// Rectangles are in screen pixels with y running down from the top-left corner, and each number
// may be off by a hundredth of a pixel.
void expect_rect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 1e-2);
    EXPECT_NEAR(r.y, want.y, 1e-2);
    EXPECT_NEAR(r.width, want.width, 1e-2);
    EXPECT_NEAR(r.height, want.height, 1e-2);
}

TEST_F(Layout, OverlayCanvasScalesFromItsReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
        glm::vec2 size;  // canvas units
    };
    // The scale blends the width ratio and the height ratio as powers, not as a plain average. At
    // 1080 x 1920 the ratios are 0.5625 and 1.7778: halfway gives sqrt(0.5625 * 1.7778) = 1, where
    // an average would give 1.17. The canvas size is the screen size divided by that scale.
    const Case cases[] = {
        {1920, 1080, 0.0f, 1, {1920, 1080}},
        {1920, 1080, 1.0f, 1, {1920, 1080}},
        {960, 540, 0.5f, 0.5f, {1920, 1080}},
        {1080, 1920, 0.0f, 0.5625f, {1920, 1920 / 0.5625f}},  // portrait, matching the width
        {1080, 1920, 1.0f, 1920 / 1080.0f, {607.5f, 1080}},   // portrait, matching the height
        {1080, 1920, 0.5f, 1, {1080, 1920}},                  // halfway: the two cancel out
        {2400, 1080, 0.5f, std::sqrt(2400 / 1920.0f), {2400 / std::sqrt(2400 / 1920.0f), 1080 / std::sqrt(2400 / 1920.0f)}},
    };
    GameObject& go = canvas();
    Canvas& c = *go.get_component<Canvas>();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " match " + std::to_string(k.match));
        input.inject_resize(k.width, k.height);
        c.match_width_or_height = k.match;
        // The scale and size are read straight after the change, with no layout or frame between;
        // only the screen rectangle below is read after ui.layout().
        EXPECT_NEAR(c.scale_factor(), k.scale, 1e-4);
        glm::vec2 size = go.get_component<RectTransform>()->size();
        EXPECT_NEAR(size.x, k.size.x, 1e-2);
        EXPECT_NEAR(size.y, k.size.y, 1e-2);
        ui.layout();
        expect_rect(go.get_component<RectTransform>()->screen_rect(), {0, 0, float(k.width), float(k.height)});
    }
}

TEST_F(Layout, AnchoredElementsFollowTheScreenWhenItTurns) {
    GameObject& root = canvas();
    root.get_component<Canvas>()->match_width_or_height = 0;
    // A pause button 20 units in from the top-right corner, and a bar along the bottom edge.
    RectTransform& pause = element(root, "Pause", {-20, -20}, {100, 100}, {1, 1});
    // With the pivot in the top-right corner, the offset of -20 places that corner and not the
    // centre: the right edge is at 1920 - 20 = 1900 and the left edge at 1800.
    pause.pivot = {1, 1};
    RectTransform& bar = element(root, "Bar", {0, 10}, {-40, 80});
    // The anchors span the parent's width but share one height, so size_delta means two things
    // here: -40 makes the bar 40 units narrower than the canvas, 1920 - 40 = 1880, while 80 is its
    // plain height. The lower edge sits 10 units up, which puts the top at 1080 - 90.
    bar.anchor_min = {0, 0};
    bar.anchor_max = {1, 0};
    bar.pivot = {0.5f, 0};

    frames(1);
    expect_rect(pause.screen_rect(), {1920 - 120, 20, 100, 100});
    expect_rect(bar.screen_rect(), {20, 1080 - 90, 1880, 80});

    input.inject_resize(1080, 1920);  // portrait, scale 0.5625
    frames(1);
    const float s = 0.5625f;
    expect_rect(pause.screen_rect(), {1080 - 120 * s, 20 * s, 100 * s, 100 * s});
    expect_rect(bar.screen_rect(), {20 * s, 1920 - 90 * s, 1080 - 40 * s, 80 * s});
    // Turning the screen moves the pixels, but the position in canvas units must stay as it was
    // set.
    EXPECT_EQ(pause.anchored_position(), glm::vec2(-20, -20));
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject& root = canvas();
    RectTransform& panel = element(root, "Panel", {0, 0}, {400, 400}, {0, 1});
    frames(1);
    // The panel hangs from the top-left corner, so at anchored position (0, 0) its local position
    // is already half a canvas left and up of the centre. Adding to that position, not replacing
    // it, makes the move read as exactly (0, 250).
    glm::vec3 local = panel.transform().local_position();
    panel.transform().set_local_position(local + glm::vec3(0, 250, 0));
    EXPECT_EQ(panel.anchored_position(), glm::vec2(0, 250));

    // The move survives the next layout and a new screen size.
    input.inject_resize(2560, 1440);
    frames(1);
    EXPECT_EQ(panel.anchored_position(), glm::vec2(0, 250));
    glm::vec2 size = root.get_component<RectTransform>()->size();
    // Both ratios are 1.3333 at 2560 x 1440, so the canvas is still 1920 x 1080 units and the
    // expected height is 540 + 250 = 790.
    EXPECT_NEAR(panel.transform().local_position().y, size.y / 2 + 250, 1e-3);

    // The setter has to write the Transform at once, as no frame runs before the check: x becomes
    // -960 + 30 = -930.
    panel.set_anchored_position({30, -40});
    EXPECT_NEAR(panel.transform().local_position().x, -size.x / 2 + 30, 1e-3);
}

// A button in the top-right corner of a column that takes the left quarter of a stretched
// panel: resizing the panel moves the button within the same frame, also through a canvas
// nested in the column.
TEST_F(Layout, DeepElementsFollowTheirParentsSizeInTheSameFrame) {
    for (bool nested_canvas : {false, true}) {
        SCOPED_TRACE(nested_canvas ? "column with its own canvas" : "plain column");
        GameObject& root = canvas(nested_canvas ? "WithNested" : "Plain");
        root.get_component<Canvas>()->match_width_or_height = 0;
        RectTransform& panel = element(root, "Panel", {0, 0}, {-200, -100});
        panel.anchor_min = {0, 0};
        panel.anchor_max = {1, 1};
        RectTransform& column = element(panel.game_object(), "Column", {0, 0}, {0, 0});
        column.anchor_min = {0, 0};
        column.anchor_max = {0.25f, 1};
        column.pivot = {0, 0};
        if (nested_canvas) column.game_object().add_component<Canvas>();
        RectTransform& corner = element(column.game_object(), "Corner", {-10, -10}, {100, 50}, {1, 1});
        corner.pivot = {1, 1};

        frames(1);
        // Panel x 100..1820, y 50..1030 (y up); column x 100..530.
        expect_rect(corner.screen_rect(), {420, 60, 100, 50});
        panel.size_delta = {-400, -300};  // panel x 200..1720, y 150..930; column x 200..580
        frames(1);
        expect_rect(corner.screen_rect(), {470, 160, 100, 50});
        engine.destroy(root);
        frames(1);
    }
}

// The layout remembers which RectTransform it found on each object it walked: an object that
// takes a destroyed one's place in the walk, and a plain object added later, must be laid out
// through their own.
TEST_F(Layout, ElementsThatComeLaterAreLaidOutThroughTheirOwnRectTransform) {
    GameObject& root = canvas();
    root.get_component<Canvas>()->match_width_or_height = 0;
    engine.destroy(element(root, "Old", {0, 0}, {100, 100}, {1, 1}).game_object());
    frames(1);
    GameObject& plain = object("Plain", &root.transform());
    RectTransform& corner = element(root, "New", {-50, -50}, {100, 100}, {1, 1});
    frames(1);
    expect_rect(corner.screen_rect(), {1920 - 100, 0, 100, 100});
    RectTransform* given = plain.get_component<RectTransform>();
    ASSERT_NE(given, nullptr);
    given->anchor_min = given->anchor_max = {0, 0};
    given->size_delta = {10, 10};

    input.inject_resize(960, 540);  // scale 0.5
    frames(1);
    expect_rect(corner.screen_rect(), {960 - 50, 0, 50, 50});
    expect_rect(given->screen_rect(), {-2.5f, 540 - 2.5f, 5, 5});
}

// A frame whose interface is as the last one left it is not laid out again; each of these
// changes must still be seen.
TEST_F(Layout, WhatChangesBetweenFramesIsLaidOutAgain) {
    GameObject& root = canvas();
    root.get_component<Canvas>()->match_width_or_height = 0;
    RectTransform& left = element(root, "Left", {-400, 0}, {200, 200});
    RectTransform& right = element(root, "Right", {400, 0}, {300, 300});
    RectTransform& badge = element(left.game_object(), "Badge", {0, 0}, {20, 20}, {1, 1});  // top-right corner
    RectTransform& dot = element(right.game_object(), "Dot", {0, 0}, {20, 20}, {1, 1});
    frames(2);
    expect_rect(badge.screen_rect(), {1920 / 2 - 300 - 10, 540 - 100 - 10, 20, 20});
    expect_rect(dot.screen_rect(), {1920 / 2 + 550 - 10, 540 - 150 - 10, 20, 20});

    left.size_delta = {400, 400};  // a parent's size
    frames(1);
    expect_rect(badge.screen_rect(), {1920 / 2 - 200 - 10, 540 - 200 - 10, 20, 20});

    badge.anchor_min = badge.anchor_max = {0, 0};  // its own anchors
    frames(1);
    expect_rect(badge.screen_rect(), {1920 / 2 - 600 - 10, 540 + 200 - 10, 20, 20});

    badge.game_object().set_active(false);  // resized while switched off
    left.size_delta = {200, 200};
    frames(1);
    badge.game_object().set_active(true);
    frames(1);
    expect_rect(badge.screen_rect(), {1920 / 2 - 500 - 10, 540 + 100 - 10, 20, 20});

    badge.transform().set_parent(&right.transform(), false);  // the two swap parents: the same shape of tree
    dot.transform().set_parent(&left.transform(), false);
    frames(1);
    expect_rect(badge.screen_rect(), {1920 / 2 + 250 - 10, 540 + 150 - 10, 20, 20});
    expect_rect(dot.screen_rect(), {1920 / 2 - 300 - 10, 540 - 100 - 10, 20, 20});

    badge.transform().set_local_position(badge.transform().local_position() + glm::vec3(5, 0, 0));  // moved by code
    input.inject_resize(960, 540);
    frames(1);
    expect_rect(badge.screen_rect(), {480 + 125 + 2.5f - 5, 270 + 75 - 5, 10, 10});
}

TEST_F(Layout, OverlayCanvasLiesInPixelsWhateverItsParent) {
    GameObject& rig = object("Rig");
    // Position, rotation and scale are all changed, so a canvas that took over any of them from
    // its parent would put the button elsewhere.
    rig.transform().set_position({5, 6, 7});
    rig.transform().set_euler_angles({0, 90, 0});
    rig.transform().set_local_scale(glm::vec3(2));
    GameObject& buttons = object("BUTTONS", &rig.transform());
    buttons.add_component<Canvas>();
    RectTransform& play = element(buttons, "Play", {100, 0}, {200, 100});
    frames(1);
    // Screen centre (960, 540) plus 100 units to the right, at scale 1.
    expect_rect(play.screen_rect(), {1060 - 100, 540 - 50, 200, 100});
    rig.transform().set_position({50, 60, 70});  // the train moves on
    frames(1);
    expect_rect(play.screen_rect(), {1060 - 100, 540 - 50, 200, 100});
}

TEST_F(Layout, ElementInASceneFileTakesItsAnchoredPosition) {
    // The object's own position of (500, 500) disagrees with the anchored position on purpose: the
    // anchored one has to win, 30 pixels in from the left and the top.
    ASSERT_EQ(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "match_width_or_height": 1}],
        "children": [{"name": "Coins", "position": [500, 500, 0], "components": [
            {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
             "anchored_position": [30, -30], "size_delta": [240, 90]}]}]}]})"),
              "");
    auto* coins = engine.find("Canvas/Coins")->get_component<RectTransform>();
    expect_rect(coins->screen_rect(), {30, 30, 240, 90});

    EXPECT_THAT(load(R"({"objects": [{"name": "C", "components": [{"type": "Canvas", "render_mode": "screen"}]}]})"),
                ::testing::HasSubstr("ui.json: C: Canvas.render_mode: expected one of \"overlay\", \"world\", got the text \"screen\""));
}

TEST_F(Layout, ElementsWithoutAnAnchoredPositionStayWhereTheirTransformPutsThem) {
    ASSERT_EQ(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Group", "position": [0, 300, 0], "children": [
            {"name": "B", "components": [{"type": "RectTransform", "size_delta": [200, 100]}, {"type": "Image"}]}]},
        {"name": "Thumb", "active": false, "components": [{"type": "RectTransform", "size_delta": [50, 50]}]}]}]})"),
              "");
    // The group is raised by 300 units, so the element's centre is at (960, 540 - 300) = (960,
    // 240), and half of 200 x 100 taken off gives (860, 190).
    auto* b = engine.find("Canvas/Group/B")->get_component<RectTransform>();
    EXPECT_NE(engine.find("Canvas/Group")->get_component<RectTransform>(), nullptr);  // made an element
    expect_rect(b->screen_rect(), {860, 190, 200, 100});

    // A copy placed at a point of the canvas's pixel world shows there.
    GameObject& thumb = *engine.find("Canvas/Thumb");
    // World y runs up from the bottom of the screen, so y 500 is 1080 - 500 = 580 from the top,
    // and a 50 pixel square centred there starts at 555. The original is inactive, so the copy is
    // switched on before it is measured.
    GameObject& copy = engine.instantiate(thumb, {1000, 500, 0}, glm::quat(1, 0, 0, 0), thumb.transform().parent());
    copy.set_active(true);
    frames(1);
    expect_rect(copy.get_component<RectTransform>()->screen_rect(), {975, 555, 50, 50});
}

TEST_F(Layout, WorldCanvasIsSeenAndTouchedThroughTheMainCamera) {
    GameObject& cam = object("Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    GameObject& sign = canvas("Sign", 10);
    sign.get_component<Canvas>()->render_mode = RenderMode::world;
    sign.get_component<RectTransform>()->size_delta = {4, 2};  // metres
    sign.transform().set_position({0, 0, 10});
    Button& b = button(sign, "B", {0, 0}, {4, 2});
    b.on_click.add(probe().game_object(), "UiProbe.Hit");
    frames(1);

    // The camera sees 30 degrees up from its axis, so at 10 metres half the screen height, 540
    // pixels, spans 10 * tan(30) = 5.77 metres. Half the sign's width, 2 metres, is then about 187
    // pixels, and half its height is half of that.
    float half = 2 / (10 * std::tan(glm::radians(30.0f))) * 540;  // half its width in pixels
    expect_rect(b.get_component<RectTransform>()->screen_rect(), {960 - half, 540 - half / 2, 2 * half, half});
    tap({960, 540});
    EXPECT_EQ(probe().hits, 1);
    tap({960 + half + 2, 540});
    EXPECT_EQ(probe().hits, 1);

    // An overlay takes the touch before any world-space canvas, whatever their sorting orders.
    Button& hud = button(canvas("Hud", 0), "Hud", {0, 0});
    hud.on_click.add(probe().game_object(), "UiProbe.Add", 1);
    tap({960, 540});
    EXPECT_EQ(probe().added, 1);
    // The overlay button would go on taking touches at the centre, so it has to go before the sign
    // is tried again.
    hud.game_object().set_active(false);

    cam.transform().set_euler_angles({0, 180, 0});  // the sign is behind the camera now
    tap({960, 540});
    // The count still being 1 covers two taps: the one the overlay took and the one with the sign
    // behind the camera.
    EXPECT_EQ(probe().hits, 1);
    EXPECT_EQ(b.get_component<RectTransform>()->screen_rect(), Rect{});
}

TEST_F(Layout, DrawListFollowsCanvasOrderAndScalesText) {
    input.inject_resize(960, 540);  // half the reference resolution
    GameObject& front = canvas("Front", 1);
    // This canvas is made second but has the lower order, so drawing in order of creation would
    // fail the check on the first command.
    GameObject& back = canvas("Back", -1);
    RectTransform& panel = element(front, "Panel", {0, 0}, {400, 200});
    Image& image = *panel.game_object().add_component<Image>();
    image.picture = "panel";
    image.color = {1, 0, 0, 0.9f};
    Text& label = *element(panel.game_object(), "Label", {0, 0}, {400, 100}).game_object().add_component<Text>();
    label.text = "Звёзды 星";
    label.font_size = 40;
    label.alignment = TextAlignment::middle_center;
    element(panel.game_object(), "Empty", {0, 0}, {10, 10}).game_object().add_component<Text>();
    element(back, "Backdrop", {0, 0}, {1920, 1080}).game_object().add_component<Image>();

    std::vector<UiDrawCommand> drawn;
    // No frame has run since the elements were made, so the list has to come out with up-to-date
    // rectangles by itself.
    ui.build_draw_list(drawn);
    // Four graphics exist, but the text without characters yields no command.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].rect, (Rect{0, 0, 960, 540}));  // the lower canvas first
    EXPECT_EQ(drawn[1].picture, "panel");
    EXPECT_EQ(drawn[1].color, image.color);
    // At scale 0.5 the 400 x 200 panel is 200 x 100 pixels around the centre (480, 270), so it
    // starts at (380, 220).
    EXPECT_EQ(drawn[1].rect, (Rect{380, 220, 200, 100}));
    EXPECT_EQ(drawn[2].kind, UiDrawCommand::Kind::text);
    EXPECT_EQ(drawn[2].text, "Звёзды 星");
    EXPECT_FLOAT_EQ(drawn[2].font_size, 20);
    EXPECT_EQ(drawn[2].alignment, TextAlignment::middle_center);
}

TEST_F(Layout, BadReferenceResolutionIsReportedAndKeepsOneUnitPerPixel) {
    // The scene still loads without an error; the bad value shows up only in the log.
    ASSERT_EQ(load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "reference_resolution": [0, 1080]}]}]})"), "");
    EXPECT_TRUE(logged("Canvas: Canvas.reference_resolution: must be above 0 in both directions; the canvas keeps one unit per pixel"));
    EXPECT_EQ(engine.find("Canvas")->get_component<Canvas>()->scale_factor(), 1);
}

}  // namespace
}  // namespace qx
