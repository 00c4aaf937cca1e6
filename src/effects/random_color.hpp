#pragma once
// A bright colour of its own for a pickup, a wagon or a tree: a wagon takes the colour of the
// tanker last taken, anything else a random bright hue.
#include "platform/reflection.hpp"

namespace qx {

class EnemyMoniter;

class RandomColor : public Behaviour {
public:
    glm::vec4 MainColor{1, 1, 1, 1};
    bool isWagon = false;
    Ref<EnemyMoniter> enemyMoniter;

    // Takes the colour the rules give and paints the renderer with it.
    void pick_colour();

    void start() override;

    static void describe(Schema<RandomColor>& s);
};

}  // namespace qx
