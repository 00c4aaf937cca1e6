#pragma once
// Generational handles: an id stays unique for the world's lifetime even when its slot is
// reused, so a stale id held by a component is caught instead of touching a newer object.
#include <compare>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace qx::phys {

template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never issued

    explicit operator bool() const { return generation != 0; }
    friend auto operator<=>(const Handle&, const Handle&) = default;
    friend std::ostream& operator<<(std::ostream& out, Handle h) {
        return out << '#' << h.index << '.' << h.generation;
    }
};

// Dense slots with a free list. Slots are reused last-freed first, so two worlds fed the
// same calls hand out the same ids.
template <class T, class Tag>
class SlotMap {
public:
    using Id = Handle<Tag>;

    Id insert(T value) {
        std::uint32_t index;
        if (free_.empty()) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            index = free_.back();
            free_.pop_back();
        }
        Slot& slot = slots_[index];
        ++slot.generation;
        slot.value.emplace(std::move(value));
        return {index, slot.generation};
    }

    T* find(Id id) {
        if (id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return slot.value && slot.generation == id.generation ? &*slot.value : nullptr;
    }
    const T* find(Id id) const { return const_cast<SlotMap*>(this)->find(id); }

    void erase(Id id) {
        if (!find(id)) return;
        slots_[id.index].value.reset();
        free_.push_back(id.index);
    }

    // The live value in a slot, by index alone (for back references from Bullet objects).
    T* at_index(std::uint32_t index) {
        return index < slots_.size() && slots_[index].value ? &*slots_[index].value : nullptr;
    }
    const T* at_index(std::uint32_t index) const { return const_cast<SlotMap*>(this)->at_index(index); }
    Id id_at(std::uint32_t index) const { return {index, slots_[index].generation}; }

    // Visits live values in slot order: (Id, T&).
    template <class F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Id{i, slots_[i].generation}, *slots_[i].value);
    }
    template <class F>
    void for_each(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Id{i, slots_[i].generation}, std::as_const(*slots_[i].value));
    }

    std::size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace qx::phys
