#pragma once
// Reusable copies of object templates under string keys, so that shots and impact effects are
// not created and destroyed one by one. Handing a copy out and taking it back allocate nothing
// once a pool has grown to its working size.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/pool_containers.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

// The pooled behaviour of a copy; bullets, missiles and bombs derive from it.
class PoolObject : public Behaviour {
public:
    // The key of the pool the copy belongs to; the pool writes it into its template.
    std::string poolKey;

    // Runs each time the pool hands the copy out, after it has been activated and placed.
    virtual void OnAwake() {}
    // Gives the copy back after time seconds of game time, even if it is deactivated meanwhile.
    void Done(float time);
    void Done();

    static void describe(Schema<PoolObject>& s);
};

class ObjectPooler : public Behaviour {
public:
    class ObjectInstance {
    public:
        ObjectInstance() = default;
        // Wraps one copy and deactivates it.
        explicit ObjectInstance(GameObject& objectInstance);
        // Activates the copy first, then places it, then lets its PoolObject know.
        void Activate(glm::vec3 position, glm::quat rotation);
        void SetParent(Transform& parent);

        Ref<GameObject> gameObject;
        Ref<Transform> transform;
        Ref<PoolObject> poolObjectScript;
    };

    StringMap<Ref<GameObject>> poolTemplates;
    // An empty object per pool, below the pooler, that holds the pool's copies.
    StringMap<Ref<GameObject>> poolParents;
    StringMap<RingQueue<ObjectInstance>> poolFreeDictionary;
    // Copies handed out, by object identity.
    StringMap<RecyclingMap<std::int32_t, ObjectInstance>> poolUsedDictionary;

    // The pooler of the running scene, or null; never creates one.
    static ObjectPooler* instance();

    // The first registration of a key wins; later ones change nothing.
    void CreatePool(std::string_view poolKey, GameObject& poolTemplate, int poolSeedSize);
    // A copy placed at position and rotation, or null for a key without a pool. An empty pool
    // grows by one copy.
    GameObject* GetObject(std::string_view poolKey, glm::vec3 position, glm::quat rotation);
    // Deactivates the object and, when it is handed out, queues it for reuse.
    void ReturnObjectToQueue(GameObject& gameObject);

private:
    static inline Ref<ObjectPooler> _instance;
};

}  // namespace qx
