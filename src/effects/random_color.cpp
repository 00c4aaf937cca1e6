/*
 * Draws bright colours in hue, saturation and value and puts them on renderers. RandomColor looks
 * up the tally at start, then pick_colour chooses a colour and passes it to paint;
 * RandomColorManager merely stores its draw.
 */
#include "effects/random_color.hpp"

#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

Color random_bright_color(Random& random) {
    const float h = random.range(0.0f, 1.0f);
    const float s = random.range(0.75f, 1.0f);
    // Value is the strongest channel, so even the darkest result has one channel at 0.75.
    const float v = random.range(0.75f, 1.0f);
    return hsv_to_rgb(h, s, v);
}

void paint(Component& on, Color color) {
    require(on.get_component<MeshRenderer>(), [&] { return "a renderer on " + on.game_object().path(); }).material().set_color(props::Color, color);
}

void RandomColor::start() {
    GameObject* tally = engine().find_with_tag(tags::EnemyMoniter);
    enemyMoniter = tally ? tally->get_component<EnemyMoniter>() : nullptr;
    pick_colour();
}

void RandomColor::pick_colour() {
    // A wagon reads the tally that start looked up, so start must come before any repeated call;
    // other objects do not need it.
    MainColor = isWagon ? enemyMoniter->nextWagonColor : random_bright_color(engine().random());
    paint(*this, MainColor);
}

void RandomColor::describe(Schema<RandomColor>& s) {
    s.field("MainColor", &RandomColor::MainColor).field("isWagon", &RandomColor::isWagon).field("enemyMoniter", &RandomColor::enemyMoniter);
}

void RandomColorManager::ReColor() { MainColor = random_bright_color(engine().random()); }

void RandomColorManager::describe(Schema<RandomColorManager>& s) {
    s.field("MainColor", &RandomColorManager::MainColor).operation("ReColor", &RandomColorManager::ReColor);
}

}  // namespace qx
