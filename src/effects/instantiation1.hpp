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

    // Every pickup placed so far with the template it came from; a taken pickup that has
    // switched itself off stands ready to be placed again.
    struct Placed {
        Ref<GameObject> from;
        Ref<GameObject> copy;
    };
    const std::vector<Placed>& placed() const { return placed_; }

    static void describe(Schema<instantiation1>& s);

private:
    GameObject& place(std::size_t star, std::size_t candidate);
    GameObject* spent_copy_of(const GameObject& from) const;

    std::vector<Placed> placed_;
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
