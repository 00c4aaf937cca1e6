/*
 * Keeps the slot table that object constructors and destructors register with; freed slots are
 * reused, and their generation tells old handles from new.
 */
#include "platform/object.hpp"

namespace qx {

ObjectTable& ObjectTable::instance() {
    static ObjectTable table;
    return table;
}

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
    // A Ref to slot 3, generation 1 fails once this makes it 2, even after the slot is reused.
    ++slots_[slot].generation;
    free_.push_back(slot);
}

std::uint32_t ObjectTable::add_origin(std::string text) {
    origins_.push_back(std::move(text));
    // The table's constructor takes id 0, so ids here start at 1.
    return static_cast<std::uint32_t>(origins_.size() - 1);
}

namespace {
std::int32_t next_instance_id = 1;
}

Object::Object() : instance_id_(next_instance_id++) {
    slot_ = ObjectTable::instance().add(this, generation_);
}

Object::~Object() { ObjectTable::instance().remove(slot_); }

}  // namespace qx
