#pragma once
// The level spawner: places the first pickups at random spawn points when the level starts,
// and one more each time a pickup is taken or a wagon dies.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class instantiation1 : public Behaviour {
public:
    std::vector<Ref<GameObject>> Stars;    // pickup templates
    std::vector<Ref<GameObject>> spawnGO;  // every spawn point, gathered at start
    // Candidate positions; a point may stand here several times, each entry one candidate.
    std::vector<Ref<Transform>> spawnTR;
    float TimeSpace = 0.1f;
    int quantity = 0;

    void spawnerSingle();
    void spawner();
    Routine spawnerPause();
    Routine FillTransforms();

    void start() override;

    static void describe(Schema<instantiation1>& s);

private:
    void place(std::size_t star, std::size_t candidate);
};

// A spawn point: withdrawn from the spawner's candidates while the player's train is over it.
class InstantiationPoint : public Behaviour {
public:
    bool isAvailable = true;
    Ref<instantiation1> instantiator;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(Schema<InstantiationPoint>& s);
};

}  // namespace qx
