#pragma once
// Containers for the object pool that stop allocating once they have grown to their working
// size: a first-in-first-out ring, a map that recycles its nodes, and string-keyed maps that
// look keys up without building a std::string.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qx {

template <class T>
class RingQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

    void push(T value) {
        if (size_ == slots_.size()) grow();
        slots_[(head_ + size_) % slots_.size()] = std::move(value);
        ++size_;
    }
    // The oldest element; the queue must not be empty.
    T pop() {
        T value = std::exchange(slots_[head_], T{});
        head_ = (head_ + 1) % slots_.size();
        --size_;
        return value;
    }
    // 0 is the oldest.
    const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

private:
    void grow() {
        std::vector<T> bigger(std::max<std::size_t>(8, slots_.size() * 2));
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_ = std::move(bigger);
        head_ = 0;
    }
    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// A hash map whose erased nodes are kept and reused by later inserts.
template <class K, class V>
class RecyclingMap {
public:
    std::size_t size() const { return map_.size(); }
    bool contains(const K& key) const { return map_.contains(key); }
    const V* find(const K& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }

    void insert_or_assign(const K& key, V value) {
        if (auto it = map_.find(key); it != map_.end()) {
            it->second = std::move(value);
        } else if (spare_.empty()) {
            map_.emplace(key, std::move(value));
        } else {
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            node.mapped() = std::move(value);
            map_.insert(std::move(node));
        }
    }
    // Removes the entry and hands back its value; nothing when the key is absent.
    std::optional<V> take(const K& key) {
        auto node = map_.extract(key);
        if (node.empty()) return std::nullopt;
        std::optional<V> value(std::move(node.mapped()));
        node.mapped() = V{};
        spare_.push_back(std::move(node));
        return value;
    }

private:
    using Map = std::unordered_map<K, V>;
    Map map_;
    std::vector<typename Map::node_type> spare_;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

}  // namespace qx
