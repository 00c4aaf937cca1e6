#include "effects/random_color.hpp"

#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

void RandomColor::start() {
    GameObject* tally = engine().find_with_tag(tags::EnemyMoniter);
    enemyMoniter = tally ? tally->get_component<EnemyMoniter>() : nullptr;
    pick_colour();
}

void RandomColor::pick_colour() {
    Engine& e = engine();
    if (isWagon) {
        MainColor = enemyMoniter->nextWagonColor;
    } else {
        Random& r = e.random();
        const float h = r.range(0.0f, 1.0f), s = r.range(0.75f, 1.0f), v = r.range(0.75f, 1.0f);
        MainColor = hsv_to_rgb(h, s, v);
    }
    // material() hands the renderer a copy of its own, so the shared material keeps its colour.
    require(get_component<MeshRenderer>(), [&] { return "the MeshRenderer of " + game_object().path(); }).material().set_color(props::Color, MainColor);
}

void RandomColor::describe(Schema<RandomColor>& s) {
    s.field("MainColor", &RandomColor::MainColor).field("isWagon", &RandomColor::isWagon).field("enemyMoniter", &RandomColor::enemyMoniter);
}

}  // namespace qx
