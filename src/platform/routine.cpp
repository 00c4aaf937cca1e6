/*
 * Keeps started coroutines in one list and resumes each when its wait is over. A co_await goes
 * through await_transform, which builds a Wait, and the awaiter stores it in the promise;
 * resume_frame and resume_fixed later test it with ready and hand the entry to resume. Ended or
 * stopped entries are only marked dead and stay in the list until compact, so indices hold while
 * routines nest.
 */
#include "platform/routine.hpp"

#include <algorithm>

#include "platform/scene.hpp"

namespace qx {

namespace {
// Clock values are sums of float frame times; a hair of slack keeps "2 s at 50 frames per
// second" at exactly 100 frames.
constexpr double clock_slack = 1e-6;
}  // namespace

void Routine::WaitAwaiter::await_suspend(Handle h) noexcept { h.promise().wait = wait; }

bool Routine::ChildAwaiter::await_suspend(Handle h) {
    RoutineScheduler& s = *h.promise().scheduler;
    const RoutineScheduler::Entry* parent = s.find(h.promise().id);
    // The child gets the parent's owner, so both end with the same component. The parent is still
    // marked running while the child starts, which keeps a child that ends at once from resuming
    // it a second time.
    Component* owner = parent ? parent->owner.get() : nullptr;
    id = s.start_with_parent(std::exchange(child, {}), owner, h.promise().id);
    if (id == 0) return false;  // the child ended at once: carry on without waiting
    h.promise().wait = Wait{Wait::Kind::routine, 0, 0, id};
    return true;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(GameSeconds s) {
    // The deadline is absolute: 2 s awaited at clock 5.0 ends at 7.0.
    return {Wait{Wait::Kind::game_seconds, scheduler->game_clock() + s.value, scheduler->frame(), 0}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
    return {Wait{Wait::Kind::real_seconds, scheduler->real_clock() + s.value, scheduler->frame(), 0}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(FrameCount f) {
    // Counts below 1 wait one frame: at frame 10, frames(3) aims for 13 and frames(0) for 11.
    return {Wait{Wait::Kind::frames, 0, scheduler->frame() + static_cast<std::uint64_t>(std::max(f.value, 1)), 0}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(FixedStepWait) {
    // Here the frame member of Wait holds the count of fixed passes, not a frame number.
    return {Wait{Wait::Kind::fixed_step, 0, scheduler->fixed_passes_, 0}};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle h) {
    return {Wait{Wait::Kind::routine, 0, 0, h.id()}};
}

RoutineScheduler::RoutineScheduler(Clocks clocks, ErrorSink on_error)
    : clocks_(clocks), on_error_(std::move(on_error)) {}

RoutineScheduler::~RoutineScheduler() { clear(); }

std::uint64_t RoutineScheduler::start(Routine routine, Component* owner) {
    return start_with_parent(routine.release(), owner, 0);
}

std::uint64_t RoutineScheduler::start_with_parent(Routine::Handle h, Component* owner, std::uint64_t parent) {
    if (!h) return 0;
    std::uint64_t id = next_id_++;
    h.promise().scheduler = this;
    h.promise().id = id;
    entries_.push_back(Entry{id, h, Ref<Component>(owner), owner, parent});
    resume(entries_.size() - 1);
    return running(id) ? id : 0;
}

RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) {
    // Binary search works because ids only grow, new entries go to the back and compact keeps the
    // order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const Entry& e, std::uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->find(id);
}

bool RoutineScheduler::running(std::uint64_t id) const {
    const Entry* e = find(id);
    return e && !e->dead;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineScheduler::stop(std::uint64_t id) {
    Entry* e = find(id);
    if (!e || e->dead) return;
    if (e->running) {
        e->stop_requested = true;  // it is on the stack: drop it when it next waits
        return;
    }
    destroy_entry(*e);
}

void RoutineScheduler::stop_owned_by(const Component* owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].dead && entries_[i].owner_ptr == owner) stop(entries_[i].id);
    }
}

void RoutineScheduler::destroy_entry(Entry& e) {
    std::uint64_t id = e.id;
    // Marked before the frame is destroyed, so that a stop() of this id from a destructor in the
    // frame finds it dead and returns.
    e.dead = true;
    e.handle.destroy();
    // Routines this one was awaiting end with it, and through stop() so do their own children.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].dead && entries_[i].parent == id) stop(entries_[i].id);
    }
}

bool RoutineScheduler::ready(const Wait& w, bool fixed_phase) const {
    switch (w.kind) {
        case Wait::Kind::frames: return !fixed_phase && frame() >= w.frame;
        // The frame test makes even a zero-second wait last until a later frame.
        case Wait::Kind::game_seconds: return !fixed_phase && frame() > w.frame && game_clock() + clock_slack >= w.until;
        case Wait::Kind::real_seconds: return !fixed_phase && frame() > w.frame && real_clock() + clock_slack >= w.until;
        // The count rises at the start of a pass, so a wait begun during pass 6 is met in pass 7.
        case Wait::Kind::fixed_step: return fixed_phase && fixed_passes_ > w.frame;
        case Wait::Kind::routine: return !running(w.routine);
        case Wait::Kind::none: return false;
    }
    return false;
}

void RoutineScheduler::resume(std::size_t index) {
    Entry* e = &entries_[index];
    if (e->dead || e->running) return;
    std::uint64_t id = e->id;
    if (!e->owner) {
        destroy_entry(*e);
        return;
    }
    e->running = true;
    ++depth_;
    e->handle.resume();
    --depth_;
    // The routine may have started others and made entries_ reallocate, so the old pointer can't
    // be used; the id still finds the entry.
    e = find(id);
    e->running = false;
    if (e->handle.done()) {
        // An exception goes to the error sink and is not rethrown in a waiting parent, which
        // carries on as after a normal end.
        if (auto err = e->handle.promise().error) {
            std::string what = "routine failed";
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            if (on_error_) on_error_(e->owner.get(), what);
        }
        destroy_entry(*e);
        // Whatever waited on this routine goes on at once, as a nested call would.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& w = entries_[i];
            if (!w.dead && !w.running && w.handle.promise().wait.kind == Wait::Kind::routine &&
                w.handle.promise().wait.routine == id)
                resume(i);
        }
    } else if (e->stop_requested) {
        destroy_entry(*e);
    }
}

void RoutineScheduler::resume_frame() {
    // The size is taken up front: routines started during the pass have already run to their first
    // wait and are not visited until the next one.
    for (std::size_t i = 0, n = entries_.size(); i < n && i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.dead && !e.running && ready(e.handle.promise().wait, false)) resume(i);
    }
    compact();
}

void RoutineScheduler::resume_fixed() {
    ++fixed_passes_;
    for (std::size_t i = 0, n = entries_.size(); i < n && i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.dead && !e.running && ready(e.handle.promise().wait, true)) resume(i);
    }
    compact();
}

void RoutineScheduler::compact() {
    // While a routine is on the stack, callers further up still hold indices into entries_, so
    // removal waits for a pass at depth 0.
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void RoutineScheduler::clear() {
    for (Entry& e : entries_) {
        if (!e.dead) {
            e.dead = true;
            e.handle.destroy();
        }
    }
    entries_.clear();
}

}  // namespace qx
