/*
 * Draws small scenes offscreen with the real renderer and judges them by the pixels read back, the
 * frame's counts and the log. For each test the fixture makes a new renderer on the GL context
 * shared by the whole process, registers the meshes and aims the camera. A test then fills the one
 * Frame and calls draw(), which renders it and reads the picture back. The Frame is not cleared
 * between draws, so what was added is drawn again until the test changes it. Pixels count from the
 * top left, y downwards.
 */
#include "app/gfx/renderer.hpp"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "app/gfx_test_support.hpp"

namespace {

using namespace qx::gfx;

// Rounds instead of cutting off, so 0.5 becomes 128 and not 127. Channels must lie in 0..1 to fit
// a byte.
glm::u8vec4 to_bytes(glm::vec4 c) { return glm::u8vec4(glm::round(c * 255.0f)); }

// Checks each channel by itself, so a failure names the one that is off. The colours are printed
// as ints because bytes would come out as characters.
void expect_near_color(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance, const std::string& where) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << where << " channel " << i << ": got " << testing::PrintToString(glm::ivec4(actual)) << " want "
            << testing::PrintToString(glm::ivec4(expected));
    }
}

// The scale applies first and the move second, so position stays in world units whatever the
// scale.
glm::mat4 at(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

// A renderer over the shared offscreen context, with the toy solids registered.
class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come first: it makes the shared context current, which the renderer needs, and a
        // skip here also skips the test's body.
        QX_REQUIRE_GL();
        renderer = std::make_unique<Renderer>(log, RendererOptions{.offscreen = true});
        // Ids count up from 0 in this order, so the sphere is mesh 1. The bad input test expects
        // that number in a log message, so keep the order.
        box = renderer->add_mesh(make_box());
        sphere = renderer->add_mesh(make_sphere());
        cylinder = renderer->add_mesh(make_cylinder());
        cone = renderer->add_mesh(make_cone());
        torus = renderer->add_mesh(make_torus());
        plane = renderer->add_mesh(make_plane());
        disc = renderer->add_mesh(make_disc());
        frame.camera.view = glm::lookAt(glm::vec3(0, 4, 8), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
    }

    void add(MeshId mesh, glm::mat4 model, glm::vec4 color, Shader shader = Shader::toon_basic) {
        DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.color = color;
        item.shader = shader;
        frame.items.push_back(item);
    }

    Image draw(glm::ivec2 size = {320, 180}) {
        renderer->draw(frame, size);
        return renderer->read_pixels();
    }

    // Declared before the renderer, so it is destroyed after it; the renderer writes to it while
    // drawing.
    qx::Log log;
    std::unique_ptr<Renderer> renderer;
    Frame frame;
    MeshId box = 0, sphere = 0, cylinder = 0, cone = 0, torus = 0, plane = 0, disc = 0;
};

// The picture a person checks: toys on the grass, a blob shadow, smoke, and a button with
// a label in three scripts. It is saved under the build folder as render_shots/toy_scene.png.
TEST_F(RendererTest, ToySceneWithButtonAndMixedScriptLabel) {
    add(plane, at({0, 0, 0}, {20, 1, 20}), palette::grass);
    add(box, at({-2.2f, 0.5f, 0}), palette::locomotive);
    add(sphere, at({-0.8f, 0.5f, 0.5f}), palette::star, Shader::standard);
    add(cylinder, at({0.6f, 0.5f, 0}, {0.8f, 1, 0.8f}), palette::enemy_purple);
    add(cone, at({2, 0.5f, 0}), palette::coin);
    add(torus, at({0, 1.6f, -1}, {1.5f, 1.5f, 1.5f}), palette::locomotive_trim);
    // Raised 0.01 above the grass so the two surfaces do not fight over the same depth.
    add(disc, at({-2.2f, 0.01f, 0}, {1.6f, 1, 1.6f}), {0, 0, 0, 0.45f}, Shader::blob_shadow);
    add(box, at({1.2f, 0.6f, 1.5f}, {0.6f, 1.2f, 0.6f}), {0.3f, 0.6f, 1.0f, 0.5f}, Shader::transparent_diffuse);
    frame.billboards.push_back({{2, 1.5f, 0}, 0.8f, {1, 1, 1, 0.8f}});

    frame.ui.push_back(UiQuad{{20, 500, 440, 120}, palette::ui_button, 30.0f});
    // The label is centred on the button: 20 + 440 / 2 = 240 and 500 + 120 / 2 = 560.
    frame.ui.push_back(UiText{"Go! Поехали! 出发", {240, 560}, 40.0f, {1, 1, 1, 1}, TextAnchor::middle_center});

    const Image image = draw({1280, 720});
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_FALSE(qx::test::save_shot(image, "toy_scene").empty());
    // rgba has four bytes per pixel, so an eighth of its size is half the pixels: 460800 of 921600
    // must differ from the first.
    EXPECT_GT(image.count_differing_from_first(), image.rgba.size() / 8);

    // The button's colour, well inside it and clear of the label; its rounded corner shows
    // what is behind it.
    expect_near_color(image.pixel(40, 600), to_bytes(palette::ui_button), 1, "button");
    expect_near_color(image.pixel(440, 520), to_bytes(palette::ui_button), 1, "button");
    // Inside the rectangle but outside the rounding: the corner's arc has its centre at (50, 530)
    // and radius 30, and this pixel is about 41 away.
    EXPECT_NE(image.pixel(21, 501), to_bytes(palette::ui_button));
    // The label is white ink on the button.
    int white = 0;
    // The area lies wholly inside the button, and only pure white counts, so the smoothed edges of
    // the letters are left out.
    for (int x = 40; x < 440; ++x) {
        for (int y = 530; y < 590; ++y) white += image.pixel(x, y) == glm::u8vec4(255) ? 1 : 0;
    }
    EXPECT_GT(white, 200);
    // Sky at the top, a lit red box, and everything opaque.
    const glm::u8vec4 top = image.pixel(640, 2);
    EXPECT_GT(top.z, top.x);
    EXPECT_EQ(top.w, 255);
    EXPECT_EQ(image.pixel(640, 400).w, 255);

    const FrameStats& s = renderer->stats();
    EXPECT_EQ(s.items_drawn, 8);
    EXPECT_EQ(s.items_culled, 0);
    // Sky, two box batches (toon and transparent), six other meshes, billboards, button, label.
    EXPECT_EQ(s.draw_calls, 1 + 2 + 6 + 1 + 1 + 1);
    EXPECT_GT(s.triangles, 1000u);
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
}

TEST_F(RendererTest, InstancedAndSingleDrawsMakeTheSamePicture) {
    for (int i = 0; i < 30; ++i) {
        // Boxes and spheres alternate, 15 of each, in five rows of six. Each has its own colour,
        // so a batch that lost the colour of its instances would show.
        add(i % 2 ? box : sphere, at({(i % 6) * 1.2f - 3, 0.4f, -(i / 6) * 1.5f}, glm::vec3(0.7f)),
            glm::vec4(hsv_to_rgb(i / 30.0f, 0.8f, 0.9f), 1));
    }
    const Image batched = draw();
    // The sky and one batch per mesh; with batching off, the sky and one call per item.
    EXPECT_EQ(renderer->stats().draw_calls, 1 + 2);
    EXPECT_EQ(renderer->stats().items_drawn, 30);
    renderer->set_batching(false);
    const Image single = draw();
    EXPECT_EQ(renderer->stats().draw_calls, 1 + 30);
    // Byte for byte, with no tolerance: batching may change the cost but not the picture.
    EXPECT_EQ(single.rgba, batched.rgba);
    EXPECT_GT(single.count_differing_from_first(), 1000u);
}

TEST_F(RendererTest, BlendedItemsShowWhatIsBehindThem) {
    frame.camera.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    // Full ambient light and no sun make a lit surface show its plain colour, so the blend can be
    // worked out: half red over blue is (128, 0, 127).
    frame.ambient = glm::vec3(1);
    frame.sun_color = glm::vec3(0);
    // Given behind-first and in front-first: the plan must still draw the back one first.
    add(box, at({0, 0, 1}, {2, 2, 0.1f}), {1, 0, 0, 0.5f}, Shader::transparent_diffuse);
    // Here a unit is about 39 pixels at the red pane and 26 at the blue one. Red therefore ends
    // some 39 pixels from the centre and blue some 52, which leaves only blue at 40.
    add(box, at({0, 0, -1}, {4, 4, 0.1f}), {0, 0, 1, 1}, Shader::unlit);
    const Image image = draw();
    const glm::u8vec4 middle = image.pixel(160, 90);
    expect_near_color(middle, {128, 0, 127, 255}, 2, "red over blue");
    // Beside the red pane only blue.
    expect_near_color(image.pixel(160 - 40, 90), {0, 0, 255, 255}, 0, "blue");
}

TEST_F(RendererTest, BlobShadowIsDarkInTheMiddleAndFadesOut) {
    // The small z offset keeps the view from being parallel to the up vector, where lookAt has no
    // sideways direction to compute.
    frame.camera.view = glm::lookAt(glm::vec3(0, 5, 0.001f), glm::vec3(0), glm::vec3(0, 1, 0));
    frame.ambient = glm::vec3(1);
    frame.sun_color = glm::vec3(0);
    add(plane, at({0, 0, 0}, {20, 1, 20}), {1, 1, 1, 1}, Shader::standard);  // no sun: plain white
    add(disc, at({0, 0.01f, 0}, {2, 1, 2}), {0, 0, 0, 0.5f}, Shader::blob_shadow);
    const Image image = draw();
    const int centre = image.pixel(160, 90).x;
    // Black at alpha 0.5 over white leaves 127.5.
    EXPECT_NEAR(centre, 128, 2);
    // Half way to the rim it is lighter; just inside the rim it is nearly gone.
    const float px_per_unit = 90.0f / (5.0f * std::tan(glm::radians(30.0f)));
    EXPECT_GT(image.pixel(160 + static_cast<int>(0.6f * px_per_unit), 90).x, centre + 20);
    EXPECT_GT(image.pixel(160 + static_cast<int>(0.97f * px_per_unit), 90).x, 250);
}

TEST_F(RendererTest, UiTexturesAndCornersFollowTheirRects) {
    Image two(2, 1);
    two.set_pixel(0, 0, {255, 0, 0, 255});
    two.set_pixel(1, 0, {0, 255, 0, 255});
    const TextureId texture = renderer->add_texture(two);
    frame.ui.push_back(UiQuad{{0, 0, 320, 180}, {0, 0, 0, 1}});
    UiQuad pic{{10, 10, 100, 50}, {1, 1, 1, 1}, 0.0f, texture};
    frame.ui.push_back(pic);
    // A radius of half the side turns the square into a circle around (230, 130).
    frame.ui.push_back(UiQuad{{200, 100, 60, 60}, {1, 1, 1, 1}, 30.0f});  // a round button
    frame.ui.push_back(UiQuad{{150, 20, 40, 40}, {1, 1, 1, 0.5f}});
    const Image image = draw();
    // Taken near the picture's ends, where the linear filter has no other colour to mix in, hence
    // the zero tolerance.
    expect_near_color(image.pixel(12, 35), {255, 0, 0, 255}, 0, "texture left");
    expect_near_color(image.pixel(107, 35), {0, 255, 0, 255}, 0, "texture right");
    expect_near_color(image.pixel(230, 130), {255, 255, 255, 255}, 0, "circle centre");
    // About 39 pixels from the circle's centre, beyond the radius of 30 though still within the
    // rectangle.
    expect_near_color(image.pixel(202, 102), {0, 0, 0, 255}, 0, "outside the circle's corner");
    expect_near_color(image.pixel(170, 40), {128, 128, 128, 255}, 1, "half-transparent quad");
    // Black panel, then texture, then two plain quads: three batches.
    EXPECT_EQ(renderer->stats().draw_calls, 1 + 3);
}

TEST_F(RendererTest, UnchangedTextsAreRasterisedOnceAndDroppedWhenGone) {
    frame.ui.push_back(UiText{"Score 10", {10, 10}, 24.0f, {1, 1, 1, 1}});
    frame.ui.push_back(UiText{"Счёт", {10, 40}, 24.0f, {1, 1, 1, 1}});
    draw();
    EXPECT_EQ(renderer->stats().texts_rasterized, 2);
    // Colour and position are applied when the text is drawn, so changing them must not cause a
    // new raster.
    std::get<UiText>(frame.ui[0]).color = {1, 0, 0, 1};
    std::get<UiText>(frame.ui[1]).pos_px = {50, 50};
    draw();
    EXPECT_EQ(renderer->stats().texts_rasterized, 0);
    std::get<UiText>(frame.ui[0]).utf8 = "Score 11";
    draw();
    EXPECT_EQ(renderer->stats().texts_rasterized, 1);
    // The old "Score 10" is still held beside the two texts in use; entries go only after many
    // draws without use.
    EXPECT_EQ(renderer->cached_texts(), 3u);
    for (int i = 0; i < 61; ++i) draw();
    EXPECT_EQ(renderer->cached_texts(), 2u);  // "Score 10" went unused
    frame.ui.clear();
    for (int i = 0; i < 61; ++i) draw();
    EXPECT_EQ(renderer->cached_texts(), 0u);
}

TEST_F(RendererTest, TextAnchorsPlaceTheBoxAroundThePoint) {
    // The black panel hides sky and scene, so any pixel with red in it is ink.
    frame.ui.push_back(UiQuad{{0, 0, 320, 180}, {0, 0, 0, 1}});
    frame.ui.push_back(UiText{"出发", {160, 90}, 40.0f, {1, 1, 1, 1}, TextAnchor::lower_right});
    const Image image = draw();
    int ink_left_up = 0, ink_elsewhere = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (image.pixel(x, y).x == 0) continue;
            (x < 160 && y < 90 ? ink_left_up : ink_elsewhere) += 1;
        }
    }
    EXPECT_GT(ink_left_up, 100);
    // The anchor is the box's lower right corner, so not even a smoothed edge may cross x 160 or y
    // 90.
    EXPECT_EQ(ink_elsewhere, 0);
}

TEST_F(RendererTest, QualitySmoothsEdgesAndScalesTheSceneButNotTheInterface) {
    // A dark box against a white sky, turned so its edges run slantwise; a UI bar over it.
    frame.sky_top = frame.sky_horizon = glm::vec3(1);
    add(box, glm::rotate(at({0, 0.5f, 0}, glm::vec3(3)), 0.4f, glm::vec3(0, 0, 1)), {0, 0, 0, 1}, Shader::unlit);
    // The bar ends at x 111, an odd number on purpose: at half resolution pixels 110 and 111 would
    // fall into one scene pixel, so a bar scaled with the scene could not keep this edge sharp.
    frame.ui.push_back(UiQuad{{10, 10, 101, 20}, {1, 0, 0, 1}});
    // Counts pixels neither dark nor light, which only smoothed edges give. It starts at y 40 to
    // stay clear of the bar.
    auto greys = [](const Image& image) {
        int n = 0;
        for (int y = 40; y < 180; ++y) {
            for (int x = 0; x < 320; ++x) n += image.pixel(x, y).x > 30 && image.pixel(x, y).x < 225;
        }
        return n;
    };
    auto ui_edge_sharp = [](const Image& image) {
        return image.pixel(110, 20) == glm::u8vec4(255, 0, 0, 255) && image.pixel(111, 20).y > 200;
    };
    frame.antialiasing = 0;
    const Image plain = draw();
    EXPECT_EQ(renderer->stats().samples, 0);
    frame.antialiasing = 4;
    const Image smooth = draw();
    EXPECT_EQ(renderer->stats().samples, 4);
    // The added 20 keeps the check meaningful when the plain picture has no greys at all.
    EXPECT_GT(greys(smooth), 2 * greys(plain) + 20) << "edges blend into the sky";
    EXPECT_TRUE(ui_edge_sharp(smooth));

    frame.antialiasing = 0;
    frame.resolution_scale = 0.5f;
    const Image half = draw();
    EXPECT_EQ(renderer->stats().scene_size, glm::ivec2(160, 90));
    EXPECT_EQ(half.width, 320);
    EXPECT_TRUE(ui_edge_sharp(half)) << "the interface keeps the full resolution";
    frame.resolution_scale = 1;
    // Goes back to full scale to show that the smaller scene target does not stick.
    draw();
    EXPECT_EQ(renderer->stats().scene_size, glm::ivec2(320, 180));
}

TEST_F(RendererTest, ATextTooWideForItsBoxIsDrawnSmallerToFit) {
    frame.ui.push_back(UiQuad{{0, 0, 320, 180}, {0, 0, 0, 1}});
    UiText wide{"Schwierigkeitsgrad", {160, 40}, 40.0f, {1, 1, 1, 1}, TextAnchor::middle_center};
    wide.max_width_px = 200;
    frame.ui.push_back(wide);
    UiText roomy{"Los", {160, 130}, 40.0f, {1, 1, 1, 1}, TextAnchor::middle_center};
    roomy.max_width_px = 200;
    frame.ui.push_back(roomy);
    const Image image = draw();
    // With no ink the result is (320, -1). That passes both limits on the box, so the width checks
    // are what catch a missing text.
    auto ink_columns = [&](int y0, int y1) {
        int first = 320, last = -1;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (image.pixel(x, y).x > 128) first = std::min(first, x), last = std::max(last, x);
            }
        }
        return std::pair(first, last);
    };
    const auto [left, right] = ink_columns(0, 90);
    // A box 200 wide centred on 160 runs from 60 to 260.
    EXPECT_GE(left, 60);
    EXPECT_LE(right, 260);
    EXPECT_GT(right - left, 150) << "as large as fits";
    const auto [small_left, small_right] = ink_columns(90, 180);
    EXPECT_GT(small_right - small_left, 50) << "a text that fits keeps its size";
}

TEST_F(RendererTest, OffscreenCullsAndReportsWhatItDrew) {
    add(box, at({0, 0.5f, 0}), palette::locomotive);
    add(box, at({0, 0.5f, 50}), palette::locomotive);  // behind the camera
    draw();
    EXPECT_EQ(renderer->stats().items_drawn, 1);
    EXPECT_EQ(renderer->stats().items_culled, 1);
    // The sky is a single triangle and the box has two on each of its six faces; the culled box
    // adds none.
    EXPECT_EQ(renderer->stats().triangles, 1 + 12u);
}

TEST_F(RendererTest, BadInputIsNamedAndTheRestIsDrawn) {
    add(box, at({0, 0.5f, 0}), palette::locomotive);
    add(99, at({0, 0, 0}), palette::locomotive);
    glm::mat4 broken = at({1, 0, 0});
    // Column 3 holds the translation, so this spoils only the y position. One non-finite number is
    // enough to reject the item.
    broken[3][1] = std::nanf("");
    add(sphere, broken, palette::star);
    frame.ui.push_back(UiQuad{{0, 0, 10, 10}, {1, 1, 1, 1}, 0.0f, 42});
    frame.ui.push_back(UiText{"tiny", {0, 0}, 0.2f, {1, 1, 1, 1}});
    draw();
    // The same frame again: the counts below are for one frame, while the log must not grow.
    draw();
    EXPECT_EQ(renderer->stats().items_drawn, 1);
    EXPECT_EQ(renderer->stats().items_rejected, 2);
    EXPECT_TRUE(log.contains("a draw item names unknown mesh 99; it is not drawn"));
    EXPECT_TRUE(log.contains("a draw item of mesh 1 has a non-finite transform; it is not drawn"));
    EXPECT_TRUE(log.contains("a UI quad names unknown texture 42; it is drawn plain"));
    EXPECT_TRUE(log.contains("text size 0 px is outside 1..1024; such texts are not drawn"));
    EXPECT_EQ(log.lines().size(), 4u) << "each problem is said once";

    renderer->draw(frame, {0, 100});
    EXPECT_TRUE(log.lines().back().text.starts_with("cannot draw a frame of 0x100 pixels (the limit is "));
    // A refused frame leaves an empty image and not the previous picture.
    EXPECT_TRUE(renderer->read_pixels().empty());
}

TEST_F(RendererTest, BrokenMeshesAreRefusedWithTheReason) {
    // The box has four corners for each of six faces, 24 in all, so that every face has its own
    // normals.
    MeshData mesh = make_box();
    mesh.normals.pop_back();
    EXPECT_THROW(
        {
            try {
                renderer->add_mesh(mesh);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "add_mesh: 23 normals for 24 positions");
                // Thrown on after its text is checked, because the outer EXPECT_THROW must still
                // see the exception.
                throw;
            }
        },
        std::invalid_argument);
    mesh = make_box();
    // Valid indices are 0 to 23, so 24 is the first one out of range.
    mesh.indices[5] = 24;
    EXPECT_THROW(renderer->add_mesh(mesh), std::invalid_argument);
    mesh = make_box();
    // 35 indices no longer make whole triangles.
    mesh.indices.pop_back();
    EXPECT_THROW(renderer->add_mesh(mesh), std::invalid_argument);
}

TEST_F(RendererTest, ResizingTheTargetFollowsTheNewSize) {
    add(box, at({0, 0.5f, 0}), palette::locomotive);
    EXPECT_EQ(draw({200, 300}).height, 300);  // portrait
    // One side grows while the other shrinks, so a target that only ever grew would give the wrong
    // size.
    const Image wide = draw({300, 200});
    EXPECT_EQ(wide.width, 300);
    EXPECT_EQ(wide.height, 200);
    EXPECT_GT(wide.count_differing_from_first(), 100u);
}

}  // namespace
