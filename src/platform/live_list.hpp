#pragma once
// The components a module works on each frame. Hooks that run while the module walks the
// list may add or remove members; a removal leaves a hole that is closed once the walk ends,
// so nothing is skipped or visited twice and the list keeps its capacity.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx {

// T keeps its place in `std::int32_t live_slot_ = -1`, reachable by LiveList<T>.
template <class T>
class LiveList {
public:
    void add(T& item) {
        if (item.live_slot_ >= 0) return;
        item.live_slot_ = static_cast<std::int32_t>(items_.size());
        items_.push_back(&item);
    }
    void remove(T& item) {
        if (item.live_slot_ < 0) return;
        items_[static_cast<std::size_t>(item.live_slot_)] = nullptr;
        item.live_slot_ = -1;
        ++holes_;
    }
    // Members added during the walk are visited in the same walk.
    template <class F>
    void for_each(F&& f) {
        ++depth_;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (T* t = items_[i]) f(*t);
        }
        if (--depth_ == 0 && holes_) compact();
    }
    std::size_t size() const { return items_.size() - holes_; }

private:
    void compact() {
        std::size_t out = 0;
        for (T* t : items_) {
            if (!t) continue;
            t->live_slot_ = static_cast<std::int32_t>(out);
            items_[out++] = t;
        }
        items_.resize(out);
        holes_ = 0;
    }
    std::vector<T*> items_;
    std::size_t holes_ = 0;
    int depth_ = 0;
};

}  // namespace qx
