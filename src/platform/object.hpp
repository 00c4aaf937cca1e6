#pragma once
// Every scene object and component is an Object with a slot in one table, so that handles
// (Ref<T>) can tell a live object from a destroyed one without owning it.
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qx {

class Object;

// Readable name of a C++ type, for messages ("qx::Driver" -> "Driver").
template <class T>
constexpr std::string_view type_name() {
    std::string_view p = __PRETTY_FUNCTION__;
    auto start = p.find("T = ") + 4;
    auto end = p.find_first_of(";]", start);
    std::string_view n = p.substr(start, end - start);
    if (auto colon = n.rfind("::"); colon != std::string_view::npos) n = n.substr(colon + 2);
    return n;
}

class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::int32_t instance_id = 0;  // of the object in it: here it takes no room of its own
    };
    // Built before any code runs and never torn down, so the look-up every handle makes is a
    // plain load, and objects freed late at exit still find it.
    static ObjectTable& instance();

    std::uint32_t add(Object* o, std::int32_t instance_id, std::uint32_t& generation);
    std::int32_t instance_id(std::uint32_t slot) const { return slots_[slot].instance_id; }
    void remove(std::uint32_t slot);
    Object* get(std::uint32_t slot, std::uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // Origins name where a handle came from ("TrainComplete/Train:Driver.AnimatedBody"). The
    // same text gets the same number, so loading a scene again adds none.
    std::uint32_t add_origin(std::string text);
    const std::string& origin(std::uint32_t id) const;
    std::uint32_t origin_count() const;
    // Forgets the origins from count on: a load that failed takes back what it added.
    void truncate_origins(std::uint32_t count);
    std::size_t slot_count() const { return slots_.size(); }
    std::size_t live_count() const { return slots_.size() - free_.size(); }

private:
    friend union ObjectTableStorage;
    constexpr ObjectTable() = default;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

union ObjectTableStorage {
    ObjectTable table;
    constexpr ObjectTableStorage() : table() {}
    ~ObjectTableStorage() {}  // never torn down: see instance()
};
extern constinit ObjectTableStorage object_table_storage;
inline ObjectTable& ObjectTable::instance() { return object_table_storage.table; }

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // An integer unique among live objects (never reused within a run).
    std::int32_t instance_id() const { return ObjectTable::instance().instance_id(slot_); }
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

// Raised when code dereferences an absent handle: a scene-content error, caught and logged by
// the engine around every hook so one broken reference does not stop the game.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Generational handle. Tests false when never set or when its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            slot_ = static_cast<const Object*>(p)->slot();
            generation_ = static_cast<const Object*>(p)->generation();
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : slot_(other.raw_slot()), generation_(other.raw_generation()), origin_(other.origin()) {}

    T* get() const {
        return static_cast<T*>(ObjectTable::instance().get(slot_, generation_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    bool operator==(const Ref& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    Ref& set_origin(std::uint32_t origin) {
        origin_ = origin;
        return *this;
    }
    std::uint32_t origin() const { return origin_; }
    std::uint32_t raw_slot() const { return slot_; }
    std::uint32_t raw_generation() const { return generation_; }

private:
    T& deref() const {
        T* p = get();
        if (!p) {
            std::string msg = "missing reference to ";
            msg += type_name<T>();
            if (origin_) msg += " (" + ObjectTable::instance().origin(origin_) + ")";
            throw MissingReference(msg);
        }
        return *p;
    }
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint32_t origin_ = 0;
};

// Dereference a raw pointer that scene content must provide, with the same error as a Ref.
template <class T>
T& require(T* p, std::string_view what) {
    if (!p) throw MissingReference("missing " + std::string(type_name<T>()) + ": " + std::string(what));
    return *p;
}

// The same, with the description built only when it is needed (a path, say), so busy code
// pays nothing for it.
template <class T, std::invocable F>
T& require(T* p, F&& what) {
    if (!p) throw MissingReference("missing " + std::string(type_name<T>()) + ": " + std::string(what()));
    return *p;
}

// An element of a list that scene content fills, with the same error as a Ref when the list is
// too short: "missing TrailersPositive[2]: the list has 2 entries".
template <class List, std::integral I>
decltype(auto) require_at(List& list, I index, std::string_view field) {
    if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, list.size())) {
        throw MissingReference("missing " + std::string(field) + "[" + std::to_string(index) + "]: the list has " +
                               std::to_string(list.size()) + (list.size() == 1 ? " entry" : " entries"));
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace qx
