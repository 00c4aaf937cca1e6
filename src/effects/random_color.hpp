#pragma once
// Random bright colours: a wagon takes the colour of the tanker last taken, anything else a
// random hue at high saturation and value.
#include "platform/math.hpp"
#include "platform/random.hpp"
#include "platform/reflection.hpp"

namespace qx {

class EnemyMoniter;

class RandomColor : public Behaviour {
public:
    Color MainColor{1, 1, 1, 1};
    bool isWagon = false;
    Ref<EnemyMoniter> enemyMoniter;

    // Takes the colour the rules give and paints the renderer with it; a reused pickup calls it
    // again.
    void pick_colour();

    void start() override;
    static void describe(Schema<RandomColor>& s);
};

// Draws a colour as RandomColor does; nothing reads it.
class RandomColorManager : public Behaviour {
public:
    Color MainColor{1, 1, 1, 1};

    void ReColor();
    void start() override { ReColor(); }
    static void describe(Schema<RandomColorManager>& s);
};

// Hue 0 to 1, saturation and value 0.75 to 1, opaque.
Color random_bright_color(Random& random);
// Gives the object's renderer a material of its own in that colour.
void paint(Component& on, Color color);

}  // namespace qx
