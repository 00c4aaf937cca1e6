// Scroll views: dragging, gliding, springing back, clipping, and taps on the content.
#include "platform/ui/scroll_rect.hpp"

#include "ui_world.hpp"

namespace qx {
namespace {

class Scrolling : public testing::UiWorld {
protected:
    // A 400 x 400 view in the middle of the screen (y 340..740) over a 400 x 1200 list whose
    // top starts at the view's top; the first item sits at the top of the list.
    Scrolling() {
        RectTransform& view_rt = element(canvas(), "View", {0, 0}, {400, 400});
        view_rt.game_object().add_component<Image>();
        view = view_rt.game_object().add_component<ScrollRect>();
        view->horizontal = false;
        content = &element(view_rt.game_object(), "Content", {0, 0}, {400, 1200}, {0.5f, 1});
        content->pivot = {0.5f, 1};
        view->content = Ref<RectTransform>(*content);
        first = &button(content->game_object(), "First", {0, -50}, {400, 100});
        last = &button(content->game_object(), "Last", {0, -1150}, {400, 100});
        first->on_click.add(probe().game_object(), "UiProbe.Add", 1);
        last->on_click.add(probe().game_object(), "UiProbe.Add", 100);
        for (Button* b : {first, last}) b->get_component<RectTransform>()->anchor_min = b->get_component<RectTransform>()->anchor_max = {0.5f, 1};
        frames(1);
    }
    ScrollRect* view;
    RectTransform* content;
    Button* first;
    Button* last;
};

TEST_F(Scrolling, DraggingMovesTheListAndTakesTheTapAway) {
    // A small wobble is still a tap.
    press(2, {960, 390});  // on the first item
    move(2, {963, 394});
    release(2, {963, 394});
    EXPECT_EQ(probe().added, 1);
    EXPECT_EQ(content->anchored_position().y, 0);

    press(1, {960, 390});
    move(1, {960, 370});  // 20 px: past the drag threshold, where the list starts to follow
    EXPECT_FALSE(first->is_pressed());
    move(1, {960, 190});  // the finger goes up 180 px more, and the list with it
    release(1, {960, 190});
    EXPECT_EQ(probe().added, 1);
    EXPECT_NEAR(content->anchored_position().y, 180, 1e-3);
}

TEST_F(Scrolling, AFlickGlidesAndSlowsDown) {
    press(1, {960, 700});
    for (int i = 1; i <= 5; ++i) move(1, {960, 700 - 20.0f * i});  // 1000 px per second
    release(1, {960, 600});
    float after_release = content->anchored_position().y;
    EXPECT_GT(view->velocity().y, 500);
    frames(1);
    float one = content->anchored_position().y - after_release;
    frames(1);
    float two = content->anchored_position().y - after_release - one;
    EXPECT_GT(one, 0);
    EXPECT_GT(one, two);  // slowing
    frames(300);
    EXPECT_EQ(view->velocity(), glm::vec2(0, 0));
    EXPECT_LE(content->anchored_position().y, 800 + 1e-3);  // never left past the end
}

TEST_F(Scrolling, PulledPastTheEndItSpringsBack) {
    press(1, {960, 400});
    move(1, {960, 420});
    move(1, {960, 600});  // pulls the top of the list 200 px down into the view
    float pulled = content->anchored_position().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);  // the rubber band gives less than the finger
    release(1, {960, 600});
    frames(60);
    EXPECT_NEAR(content->anchored_position().y, 0, 1e-3);
    EXPECT_EQ(view->velocity(), glm::vec2(0, 0));
}

TEST_F(Scrolling, ContentOutsideTheViewIsNeitherDrawnNorTouchable) {
    tap(centre(*last));  // below the view (and the screen), at y 1490
    EXPECT_EQ(probe().added, 0);
    std::vector<UiDrawCommand> drawn;
    ui.build_draw_list(drawn);
    ASSERT_EQ(drawn.size(), 3u);  // the view, then its two items
    EXPECT_FALSE(drawn[0].clipped);
    EXPECT_TRUE(drawn[2].clipped);
    EXPECT_EQ(drawn[2].clip, (Rect{760, 340, 400, 400}));

    view->set_normalized_position({0, 0});  // to the end of the list
    EXPECT_NEAR(content->anchored_position().y, 800, 1e-3);
    EXPECT_NEAR(view->normalized_position().y, 0, 1e-5);
    tap(centre(*last));
    EXPECT_EQ(probe().added, 100);
    view->set_normalized_position({0, 1});
    EXPECT_NEAR(content->anchored_position().y, 0, 1e-3);
}

}  // namespace
}  // namespace qx
