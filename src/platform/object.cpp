/*
 * Gives each Object a table slot for as long as it lives and keeps the numbered texts that
 * missing-reference messages quote. The constructor takes a slot and the destructor hands it back
 * with its generation moved on, so a handle that remembers the old generation stops matching even
 * once the slot holds another object.
 */
#include "platform/object.hpp"

#include <algorithm>
#include <unordered_map>

namespace qx {

std::uint32_t ObjectTable::add(Object* o, std::int32_t instance_id, std::uint32_t& generation) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].object = o;
    slots_[slot].instance_id = instance_id;
    generation = slots_[slot].generation;
    return slot;
}

void ObjectTable::remove(std::uint32_t slot) {
    slots_[slot].object = nullptr;
    // Slots start at generation 1 and an unset Ref holds 0, so an unset Ref does not match slot 0.
    ++slots_[slot].generation;
    free_.push_back(slot);
}

constinit ObjectTableStorage object_table_storage;

namespace {
struct Origins {
    std::vector<std::string> texts{std::string()};  // 0: no origin
    std::unordered_map<std::string, std::uint32_t> ids;
};
Origins& origins() {
    static auto* o = new Origins;  // lives as long as the table
    return *o;
}
}  // namespace

std::uint32_t ObjectTable::add_origin(std::string text) {
    Origins& o = origins();
    // The size before the insert is the index the text gets below, so number and position agree.
    auto [it, fresh] = o.ids.try_emplace(std::move(text), static_cast<std::uint32_t>(o.texts.size()));
    if (fresh) o.texts.push_back(it->first);
    return it->second;
}

const std::string& ObjectTable::origin(std::uint32_t id) const {
    const Origins& o = origins();
    return id < o.texts.size() ? o.texts[id] : o.texts[0];
}

std::uint32_t ObjectTable::origin_count() const { return static_cast<std::uint32_t>(origins().texts.size()); }

void ObjectTable::truncate_origins(std::uint32_t count) {
    Origins& o = origins();
    count = std::max<std::uint32_t>(count, 1);  // 0 stays "no origin"
    // Text and lookup entry go together, from the end, so the numbers below count keep their
    // meaning.
    while (o.texts.size() > count) {
        o.ids.erase(o.texts.back());
        o.texts.pop_back();
    }
}

namespace {
std::int32_t next_instance_id = 1;
}

Object::Object() { slot_ = ObjectTable::instance().add(this, next_instance_id++, generation_); }

Object::~Object() { ObjectTable::instance().remove(slot_); }

}  // namespace qx
