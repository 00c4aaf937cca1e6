#include "foundation/object_pooler.hpp"

#include "foundation/literals.hpp"

namespace qx {

// ---- PoolObject ----

void PoolObject::Done(float time) { invoke(ops::Done, time); }

void PoolObject::Done() { require(ObjectPooler::instance(), "no pooler in the scene").ReturnObjectToQueue(game_object()); }

void PoolObject::describe(Schema<PoolObject>& s) {
    // The cast picks the overload without arguments, and its name is the one Done(float)
    // schedules.
    s.field("poolKey", &PoolObject::poolKey).operation(std::string(ops::Done), static_cast<void (PoolObject::*)()>(&PoolObject::Done));
}

// ---- ObjectInstance ----

ObjectPooler::ObjectInstance::ObjectInstance(GameObject& objectInstance)
    : gameObject(objectInstance), transform(objectInstance.transform()) {
    objectInstance.set_active(false);
    // Activate uses this script unchecked, so a wrapped object must carry a PoolObject; CreatePool
    // sees to that on the template.
    poolObjectScript = objectInstance.get_component<PoolObject>();
}

void ObjectPooler::ObjectInstance::Activate(glm::vec3 position, glm::quat rotation) {
    // Hooks that run on activation still see where the copy was last. Position and rotation
    // are set in one go: nothing runs between the two.
    gameObject->set_active(true);
    transform->set_position_and_rotation(position, rotation);
    poolObjectScript->OnAwake();
}

void ObjectPooler::ObjectInstance::SetParent(Transform& parent) { transform->set_parent(&parent); }

// ---- ObjectPooler ----

ObjectPooler* ObjectPooler::instance() {
    // Two engines may live side by side (tests, benchmarks): a pooler of the other one is no
    // answer.
    Engine* engine = Engine::current();
    if (!_instance || &_instance->engine() != engine) {
        _instance = engine ? engine->find_object_of_type<ObjectPooler>() : nullptr;
    }
    return _instance.get();
}

void ObjectPooler::CreatePool(std::string_view poolKey, GameObject& poolTemplate, int poolSeedSize) {
    if (poolTemplates.contains(poolKey)) return;
    const std::string key(poolKey);
    poolTemplates.try_emplace(key, poolTemplate);
    PoolObject* script = poolTemplate.get_component<PoolObject>();
    if (!script) script = poolTemplate.add_component<PoolObject>();
    // Set before any copy is made, so that copies start with the key they need to find their way
    // back.
    script->poolKey = key;
    RingQueue<ObjectInstance>& free = poolFreeDictionary.try_emplace(key).first->second;
    poolUsedDictionary.try_emplace(key);

    auto parent = poolParents.find(key);
    if (parent == poolParents.end()) {
        GameObject& container = engine().create_object(key + " pool", &transform());
        parent = poolParents.try_emplace(key, container).first;
    }
    Transform& container = parent->second->transform();
    for (int i = 0; i < poolSeedSize; ++i) {
        ObjectInstance copy(engine().instantiate(poolTemplate));
        free.push(copy);
        copy.SetParent(container);
    }
}

GameObject* ObjectPooler::GetObject(std::string_view poolKey, glm::vec3 position, glm::quat rotation) {
    auto tmpl = poolTemplates.find(poolKey);
    if (tmpl == poolTemplates.end()) return nullptr;
    RingQueue<ObjectInstance>& free = poolFreeDictionary.find(poolKey)->second;
    auto& used = poolUsedDictionary.find(poolKey)->second;
    ObjectInstance copy;
    // A copy destroyed behind the pool's back (a shot that fell out of the world) is dropped.
    while (!copy.gameObject && !free.empty()) copy = free.pop();
    if (!copy.gameObject) {
        copy = ObjectInstance(engine().instantiate(*tmpl->second));
        used.insert_or_assign(copy.gameObject->instance_id(), copy);
        copy.SetParent(poolParents.find(poolKey)->second->transform());
    } else {
        used.insert_or_assign(copy.gameObject->instance_id(), copy);
    }
    copy.Activate(position, rotation);
    return copy.gameObject.get();
}

void ObjectPooler::ReturnObjectToQueue(GameObject& gameObject) {
    PoolObject* script = gameObject.get_component<PoolObject>();
    if (!script) return;
    // The key is read before the object's hooks run; pointers to map values survive a rehash.
    auto used = poolUsedDictionary.find(std::string_view(script->poolKey));
    auto free = poolFreeDictionary.find(std::string_view(script->poolKey));
    auto* used_map = used == poolUsedDictionary.end() ? nullptr : &used->second;
    auto* free_queue = free == poolFreeDictionary.end() ? nullptr : &free->second;
    // Runs even when the key has no pool, so such an object is still switched off.
    gameObject.set_active(false);
    if (!used_map || !free_queue) return;
    // A second return finds no used entry and queues nothing; otherwise one copy could be handed
    // out twice.
    if (std::optional<ObjectInstance> copy = used_map->take(gameObject.instance_id())) free_queue->push(std::move(*copy));
}

}  // namespace qx
