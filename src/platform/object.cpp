#include "platform/object.hpp"

#include <algorithm>

namespace qx {

std::uint32_t ObjectTable::add(Object* o, std::uint32_t& generation) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].object = o;
    generation = slots_[slot].generation;
    return slot;
}

void ObjectTable::remove(std::uint32_t slot) {
    slots_[slot].object = nullptr;
    ++slots_[slot].generation;
    free_.push_back(slot);
}

std::uint32_t ObjectTable::add_origin(std::string text) {
    auto [it, fresh] = origin_ids_.try_emplace(std::move(text), static_cast<std::uint32_t>(origins_.size()));
    if (fresh) origins_.push_back(it->first);
    return it->second;
}

void ObjectTable::truncate_origins(std::uint32_t count) {
    count = std::max<std::uint32_t>(count, 1);  // 0 stays "no origin"
    while (origins_.size() > count) {
        origin_ids_.erase(origins_.back());
        origins_.pop_back();
    }
}

namespace {
std::int32_t next_instance_id = 1;
}

Object::Object() : instance_id_(next_instance_id++) {
    slot_ = ObjectTable::instance().add(this, generation_);
}

Object::~Object() { ObjectTable::instance().remove(slot_); }

}  // namespace qx
