/*
 * Runs coroutines, delayed calls and timed destroys from one list of entries kept in id order. An
 * awaited value becomes a Wait inside its awaiter; await_suspend settles what it can at once and
 * otherwise hands the wait to the promise, where settle polls it in the passes until resume_at
 * lets the coroutine go on. A routine that runs to its end also pushes its waiters on directly,
 * without a pass in between. Game code can call back into the scheduler from inside a pass, so
 * entries are first marked dead and keep their places, and compact takes them out once no routine
 * is on the stack and no pass is walking the list. The list may still grow and move in memory
 * meanwhile, which is why entries are fetched again by place or id after such code has run.
 */
#include "platform/scheduler.hpp"

#include <algorithm>

#include <sanitizer/asan_interface.h>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"

namespace qx {

namespace {
// Clock values are sums of float frame times; a hair of slack keeps "2 s at 50 frames per
// second" at exactly 100 frames.
constexpr double clock_slack = 1e-6;

// Rethrowing is the only way to look inside an exception_ptr; anything not derived from
// std::exception gets the fixed text at the end.
std::string what_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
    }
    return "routine failed";
}

// Coroutine frames by size, rounded up to a grain; a freed frame waits for the next of its
// size. The lists are per thread, as routines are, and go back to the heap when it ends. A
// waiting frame is poisoned for the address sanitizer, which still catches a use after the end.
class FramePool {
public:
    // Must be at least the size of a Block, since the free list's link is written into the waiting
    // frame itself.
    static constexpr std::size_t grain = 64;
    static constexpr std::size_t classes = 32;  // frames up to 2 KiB; larger ones use the heap directly

    // A frame joins the list of the thread that frees it; no lock is needed because a thread
    // reaches only its own pool.
    static FramePool& mine() {
        thread_local FramePool pool;
        return pool;
    }
    ~FramePool() {
        closed_ = true;
        for (std::size_t c = 0; c < classes; ++c) {
            while (Block* b = free_[c]) {
                // The link lies inside the poisoned block, so the poison has to go before next is
                // read.
                ASAN_UNPOISON_MEMORY_REGION(b, (c + 1) * grain);
                free_[c] = b->next;
                ::operator delete(b);
            }
        }
    }
    void* take(std::size_t size) {
        const std::size_t c = class_of(size);
        if (c >= classes) return ::operator new(size);
        if (Block* b = free_[c]) {
            ASAN_UNPOISON_MEMORY_REGION(b, (c + 1) * grain);
            free_[c] = b->next;
            return b;
        }
        // Allocates the whole class size, not the size asked for, so that the block can later
        // serve any frame of its class.
        return ::operator new((c + 1) * grain);
    }
    // The size alone picks the list, so it must be the one given to take; a different size could
    // put a block where larger frames are expected.
    void give(void* p, std::size_t size) noexcept {
        const std::size_t c = class_of(size);
        if (c >= classes || closed_) return ::operator delete(p);
        auto* b = static_cast<Block*>(p);
        b->next = free_[c];
        free_[c] = b;
        // Poisoned only after the link is written, or the write itself would be reported.
        ASAN_POISON_MEMORY_REGION(b, (c + 1) * grain);
    }

private:
    struct Block {
        Block* next;
    };
    // Sizes 1 to 64 give class 0, 65 gives (65 + 63) / 64 - 1 = 1, and 2048 gives 31. From 2049 on
    // the result is 32 or more, which take and give both send to the heap.
    static std::size_t class_of(std::size_t size) { return (size + grain - 1) / grain - 1; }
    Block* free_[classes] = {};
    bool closed_ = false;
};


}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return FramePool::mine().take(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { FramePool::mine().give(frame, size); }

// ---- awaiting ----
// Each wait is built in its awaiter: a wait is large to move.

Routine::Awaiter Routine::promise_type::await_transform(GameSeconds s) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::game_seconds;
    w.until = scheduler->game_clock() + s.value;
    // The frame is kept so that settle can ask for a later one: a wait of 0 s begun in frame 10
    // has its time at once but goes on in frame 11 at the earliest.
    w.frame = scheduler->frame();
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(RealSeconds s) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::real_seconds;
    w.until = scheduler->real_clock() + s.value;
    w.frame = scheduler->frame();
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(FrameCount f) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::frames;
    // At least one frame: in frame 10, a count of 0 or less gives 11, and 3 gives 13.
    w.frame = scheduler->frame() + static_cast<std::uint64_t>(std::max(f.value, 1));
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(FixedStepWait) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::fixed_step;
    // run_fixed raises the count before it polls, so a wait begun between passes ends in the next
    // one, while a wait begun during a fixed pass skips the rest of that pass.
    w.frame = scheduler->fixed_passes();
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(Until u) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::until;
    w.condition = std::move(u.condition);
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(Tween t) {
    Awaiter a;
    Wait& w = a.wait;
    // The start time is not set here: await_suspend fills in until and frame when the tween takes
    // its first step.
    w.kind = Wait::Kind::tween;
    w.duration = t.duration;
    w.step = std::move(t.step);
    w.real_time = t.real_time;
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
    Awaiter a;
    Wait& w = a.wait;
    w.kind = Wait::Kind::routine;
    w.routine = h.id();
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(Routine&& child) {
    Awaiter a;
    a.wait.kind = Wait::Kind::routine;
    a.wait.frame = 1;  // children[0] starts when the wait begins
    a.children.push_back(std::move(child));
    return a;
}
Routine::Awaiter Routine::promise_type::await_transform(WaitGroup&& group) {
    Awaiter a;
    a.wait.kind = group.all ? Wait::Kind::all : Wait::Kind::any;
    for (WaitPart& part : group.parts) {
        if (auto* child = std::get_if<Routine>(&part)) {
            Wait w;
            w.kind = Wait::Kind::routine;
            a.children.push_back(std::move(*child));
            // Set after the push, so it is the child's place counted from 1: for a child, a delay
            // and another child, the two children get 1 and 2. A part for a handle is never given
            // a number, which is how await_suspend tells the two apart.
            w.frame = a.children.size();
            a.wait.parts.push_back(std::move(w));
        } else {
            a.wait.parts.push_back(std::visit([this](auto&& p) -> Wait {
                // Routines were handled above; this branch is there because visit must compile for
                // every alternative.
                if constexpr (std::is_same_v<std::decay_t<decltype(p)>, Routine>) return {};
                else return std::move(await_transform(std::move(p)).wait);
            }, std::move(part)));
        }
    }
    return a;
}

// Returns false when the wait is over already, and the coroutine then goes on without suspending;
// true leaves it suspended with the wait stored in its promise, where the passes find it.
bool Routine::Awaiter::await_suspend(Handle h) {
    Scheduler& s = *h.promise().scheduler;
    const std::uint64_t self = h.promise().id;
    // What can be settled now is: children run up to their first wait, conditions are asked,
    // tweens take their first step.
    auto begin = [&](Wait& w) {
        switch (w.kind) {
            case Wait::Kind::routine:
                if (w.frame > 0) {
                    // The child's frame now belongs to its scheduler entry. Clearing the number
                    // afterwards marks the child as started.
                    w.routine = s.start_child(children[w.frame - 1].release(), self);
                    w.frame = 0;
                    w.met = w.routine == 0;  // it ended at once
                }
                break;
            case Wait::Kind::until: w.met = w.condition(); break;
            case Wait::Kind::tween:
                // Taking the zero length out here also keeps settle from dividing by it.
                if (w.duration <= 0) {
                    w.step(1);
                    w.met = true;
                } else {
                    w.step(0);
                    // For a tween, until holds the start time and not the end. Begun at 3.0 with a
                    // duration of 2, it is stepped with (3.5 - 3.0) / 2 = 0.25 when the clock
                    // reads 3.5.
                    w.until = w.real_time ? s.real_clock() : s.game_clock();
                    w.frame = s.frame();
                }
                break;
            default: break;
        }
    };
    if (wait.kind == Wait::Kind::any || wait.kind == Wait::Kind::all) {
        for (Wait& part : wait.parts) {
            // An any() that has come true starts nothing more.
            if (wait.kind == Wait::Kind::any && s.group_done(wait)) break;
            // A handle to a routine that has already ended counts as met at once; begin would
            // leave it open.
            if (part.kind == Wait::Kind::routine && part.frame == 0) part.met = !s.running(part.routine);
            else begin(part);
        }
        if (s.group_done(wait)) {
            result = s.first_met(wait);
            for (const Wait& part : wait.parts) {
                // Only children started by this wait are stopped. A routine that came in through a
                // handle has another parent and runs on.
                if (part.kind == Wait::Kind::routine && part.routine && s.find(part.routine) &&
                    s.find(part.routine)->parent == self)
                    s.stop(part.routine);
            }
            return false;
        }
    } else {
        begin(wait);
        if (wait.met) return false;
    }
    // Has to come before the hand-over below, which may move the parts out of wait.
    s.listen(wait, self);
    promise = &h.promise();
    Wait& waiting = h.promise().wait;
    // Most waits are a clock or a frame count: their numbers are all there is to hand over.
    if (wait.is_plain() && waiting.is_plain()) {
        waiting.kind = wait.kind;
        waiting.until = wait.until;
        waiting.frame = wait.frame;
        waiting.routine = wait.routine;
        waiting.duration = wait.duration;
        waiting.real_time = wait.real_time;
        waiting.met = wait.met;
    } else {
        waiting = std::move(wait);
    }
    return true;
}

// ---- the scheduler ----

Scheduler::Scheduler(Clocks clocks, ErrorSink on_error, DestroySink on_destroy)
    : clocks_(clocks), on_error_(std::move(on_error)), on_destroy_(std::move(on_destroy)) {}

Scheduler::~Scheduler() { clear(); }

std::uint64_t Scheduler::add(Entry e) {
    // Entries started and stopped many times between frames must not pile up.
    if (dead_ > 64 && dead_ * 2 > entries_.size()) compact();
    e.id = next_id_++;
    by_owner_[e.owner_ptr].push_back(e.id);
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

Scheduler::Entry* Scheduler::find(std::uint64_t id) {
    if (entries_.empty() || id < entries_.front().id) return nullptr;
    // Ids rise by one per entry: without dead entries taken out below it, an entry is exactly
    // that far from the first, and never further.
    const std::size_t guess = std::min<std::uint64_t>(id - entries_.front().id, entries_.size() - 1);
    if (entries_[guess].id == id) return &entries_[guess];
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(guess);
    auto it = std::lower_bound(entries_.begin(), end, id, [](const Entry& e, std::uint64_t v) { return e.id < v; });
    return it != end && it->id == id ? &*it : nullptr;
}

const Scheduler::Entry* Scheduler::find(std::uint64_t id) const { return const_cast<Scheduler*>(this)->find(id); }

std::uint64_t Scheduler::start(Routine routine, Component* owner) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    Entry e{};
    e.kind = Kind::routine;
    e.owner = Ref<Object>(owner);
    // The raw pointer stays usable as the key into by_owner_ when the reference no longer yields
    // the object.
    e.owner_ptr = owner;
    e.handle = h;
    const std::uint64_t id = add(std::move(e));
    // Must be set before resume: the first co_await already reads the clocks through this pointer.
    h.promise().scheduler = this;
    h.promise().id = id;
    resume(id);
    return running(id) ? id : 0;
}

std::uint64_t Scheduler::start_child(Routine::Handle h, std::uint64_t parent) {
    if (!h) return 0;
    const Entry* p = find(parent);
    Entry e{};
    e.kind = Kind::routine;
    // A child takes its parent's owner, so stopping that owner's routines reaches it too.
    e.owner = p ? p->owner : Ref<Object>();
    e.owner_ptr = p ? p->owner_ptr : nullptr;
    e.handle = h;
    e.parent = parent;
    const std::uint64_t id = add(std::move(e));
    // The parent is looked up again because add may have moved the list, leaving p dangling.
    if (Entry* pe = find(parent)) pe->children.push_back(id);
    h.promise().scheduler = this;
    h.promise().id = id;
    resume(id);
    return running(id) ? id : 0;
}

// A routine that was asked to stop while on the stack still counts as running until it is killed.
bool Scheduler::running(std::uint64_t id) const {
    const Entry* e = find(id);
    return e && !e->dead && e->kind == Kind::routine;
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead && e.kind == Kind::routine; }));
}

std::size_t Scheduler::entry_count() const { return entries_.size() - dead_; }

void Scheduler::stop(std::uint64_t id) {
    Entry* e = find(id);
    if (!e || e->dead) return;
    // Also set while run_routines settles the routine's wait, so a condition may stop its own
    // routine without destroying the frame it is called from.
    if (e->running) {
        e->stop_requested = true;  // it is on the stack: drop it when it next waits
        return;
    }
    kill(*e);
}

void Scheduler::stop_routines_of(const Component* owner) {
    if (by_owner_.empty()) return;  // pooled objects switch on and off where nothing waits
    auto it = by_owner_.find(owner);
    if (it == by_owner_.end()) return;
    // A copy, because each kill takes its id out of the indexed list. The ids are looked up one by
    // one, as stopping one routine may already have ended others through its children.
    const std::vector<std::uint64_t> ids = it->second;
    for (std::uint64_t id : ids) {
        if (const Entry* e = find(id); e && e->kind == Kind::routine) stop(id);
    }
}

void Scheduler::drop_owned_by(const Object* owner) {
    if (by_owner_.empty()) return;
    auto it = by_owner_.find(owner);
    if (it == by_owner_.end()) return;
    const std::vector<std::uint64_t> ids = it->second;
    for (std::uint64_t id : ids) stop(id);
    // Erased by key and not through the iterator: the stops destroy coroutine frames, and
    // destructors in them may change the map. A routine still on the stack was only marked; it is
    // killed later, when unindex copes with a missing list.
    by_owner_.erase(owner);
}

// An owner's list stays while the owner lives, empty or not: its next routine adds without
// allocating.
void Scheduler::unindex(const Entry& e) {
    auto it = by_owner_.find(e.owner_ptr);
    if (it != by_owner_.end()) std::erase(it->second, e.id);
}

// Marks the entry dead before anything else, so that a nested kill returns at once. The children
// and the handle are taken out before destroy, whose destructors may grow the list and leave e
// dangling; e is not touched after that. Waiters are not woken here: those of a stopped routine
// find it gone when settle next polls them.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    ++dead_;
    unindex(e);
    if (e.kind != Kind::routine) return;
    const std::vector<std::uint64_t> children = std::move(e.children);
    std::exchange(e.handle, {}).destroy();
    for (std::uint64_t c : children) stop(c);
}

// A routine that has ended by now gets no listener, and settle notices it by polling. A waiter's
// id can outlast its wait, as when an any() ends through another part; resume_at therefore checks
// the current wait before acting on one.
void Scheduler::listen(const Wait& w, std::uint64_t waiter) {
    if (w.kind == Wait::Kind::routine) {
        if (Entry* e = find(w.routine); e && !e->dead) e->waiters.push_back(waiter);
    } else if (w.kind == Wait::Kind::any || w.kind == Wait::Kind::all) {
        for (const Wait& part : w.parts) {
            if (!part.met) listen(part, waiter);
        }
    }
}

// With no parts, an all() is done at once and an any() never is.
bool Scheduler::group_done(const Wait& w) const {
    auto met = [](const Wait& p) { return p.met; };
    return w.kind == Wait::Kind::all ? std::all_of(w.parts.begin(), w.parts.end(), met)
                                     : std::any_of(w.parts.begin(), w.parts.end(), met);
}

std::size_t Scheduler::first_met(const Wait& w) const {
    for (std::size_t i = 0; i < w.parts.size(); ++i) {
        if (w.parts[i].met) return i;
    }
    return 0;
}

// Fixed steps wait for the fixed phase, ended routines are noticed in either, and the rest is left
// to the frame phase. It may run game code, through conditions and tween steps.
bool Scheduler::settle(Wait& w, Phase phase) {
    const bool fixed = phase == Phase::fixed;
    switch (w.kind) {
        case Wait::Kind::frames: return !fixed && frame() >= w.frame;
        case Wait::Kind::game_seconds: return !fixed && frame() > w.frame && game_clock() + clock_slack >= w.until;
        case Wait::Kind::real_seconds: return !fixed && frame() > w.frame && real_clock() + clock_slack >= w.until;
        case Wait::Kind::fixed_step: return fixed && fixed_passes_ > w.frame;
        case Wait::Kind::routine: return !running(w.routine);
        case Wait::Kind::until: return !fixed && w.condition();
        case Wait::Kind::tween: {
            if (fixed || frame() <= w.frame) return false;
            const double elapsed = (w.real_time ? real_clock() : game_clock()) - w.until;
            if (elapsed + clock_slack >= w.duration) {
                // The last step is exactly 1, however far the clock went past the end.
                w.step(1);
                return true;
            }
            w.step(static_cast<float>(std::max(0.0, elapsed / w.duration)));
            return false;
        }
        case Wait::Kind::any:
        case Wait::Kind::all:
            for (Wait& part : w.parts) {
                // A part once met stays met and is not asked again: in an all(), a condition need
                // hold only once and a finished tween gets no second last step.
                if (!part.met) part.met = settle(part, phase);
                // The parts after the first one met are left alone, so their tweens take no step
                // in this pass.
                if (part.met && w.kind == Wait::Kind::any) break;
            }
            return group_done(w);
        case Wait::Kind::none: return false;
    }
    return false;
}

bool Scheduler::routine_ended(Wait& w, std::uint64_t id) {
    if (w.kind == Wait::Kind::routine) return w.routine == id;
    if (w.kind != Wait::Kind::any && w.kind != Wait::Kind::all) return false;
    for (Wait& part : w.parts) {
        // For all(A, 1 s), the end of A sets its part and the wait stays open until the delay is
        // met as well.
        if (part.kind == Wait::Kind::routine && part.routine == id) part.met = true;
    }
    return group_done(w);
}

void Scheduler::stop_children(Entry& e) {
    // A wait that is over: an any() stops the routines it started that still run.
    Wait& w = e.handle.promise().wait;
    // Stored before the coroutine goes on; this is the place of the first met part, counted from
    // 0, and for an all() it is 0.
    if (w.kind == Wait::Kind::any || w.kind == Wait::Kind::all) e.handle.promise().result = first_met(w);
    const std::vector<std::uint64_t> children = std::move(e.children);
    e.children.clear();
    for (std::uint64_t c : children) stop(c);
}

void Scheduler::resume(std::uint64_t id) {
    if (const Entry* e = find(id)) resume_at(static_cast<std::size_t>(e - entries_.data()));
}

// Places hold while a routine runs: the list is compacted only with none on the stack.
void Scheduler::resume_at(std::size_t at) {
    Entry* e = &entries_[at];
    // Resuming a coroutine that is not suspended is undefined, so one already on the stack is left
    // alone.
    if (e->dead || e->running) return;
    // The owner is gone or was never given: the routine ends without running another line.
    if (!e->owner) {
        kill(*e);
        return;
    }
    stop_children(*e);
    // Stopping children runs destructors that may grow the list, so the entry is fetched again by
    // its place.
    e = &entries_[at];
    e->running = true;
    // While this is above zero compact does nothing, which keeps the place at valid across the
    // resume even if the list is reallocated.
    ++depth_;
    e->handle.resume();
    --depth_;
    e = &entries_[at];
    e->running = false;
    if (e->handle.done()) {
        if (auto err = e->handle.promise().error) {
            on_error_(static_cast<const Component*>(e->owner_ptr), "routine", what_of(err));
            e = &entries_[at];
        }
        // Id and waiters are taken out first, because kill may leave e dangling.
        const std::uint64_t id = e->id;
        const std::vector<std::uint64_t> waiters = std::move(e->waiters);
        kill(*e);
        // Whatever waited on this routine goes on at once, as a nested call would.
        for (std::uint64_t w : waiters) {
            // Looked up by id for each waiter, since the one resumed before it may have stopped it
            // or changed the list.
            Entry* we = find(w);
            if (we && !we->dead && !we->running && routine_ended(we->handle.promise().wait, id))
                resume_at(static_cast<std::size_t>(we - entries_.data()));
        }
    } else if (e->stop_requested) {
        kill(*e);
    }
}

void Scheduler::run_routines(Phase phase) {
    // The length is taken once, so routines started during the pass are first polled in the next
    // one; the second test covers a list that got shorter.
    for (std::size_t i = 0, n = entries_.size(); i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.running || e.kind != Kind::routine) continue;
        // The wait lives in the coroutine frame and not in the entry, so it stays put when a
        // condition starts routines and the list is reallocated.
        Routine::Handle h = e.handle;
        // Conditions and tween steps are game code: while they run, a stop only marks.
        e.running = true;
        bool ready = false;
        std::string failure;
        try {
            ready = settle(h.promise().wait, phase);
        } catch (const std::exception& ex) {
            failure = ex.what();
        }
        Entry& now = entries_[i];  // the pass keeps places; the list may have grown
        now.running = false;
        if (!failure.empty()) {
            on_error_(static_cast<const Component*>(now.owner_ptr), "routine", failure);
            // An exception from a condition or step polled here ends the routine; it is reported
            // but not thrown into the coroutine. The entry is fetched again because the error sink
            // may have grown the list.
            kill(entries_[i]);
        } else if (now.stop_requested) {
            kill(now);
        } else if (ready) {
            resume_at(i);
        }
    }
}

void Scheduler::run_fixed() {
    // Raised before polling: a wait that noted 7 is met in the pass numbered 8.
    ++fixed_passes_;
    ++passes_;
    run_routines(Phase::fixed);
    --passes_;
    compact();
}

void Scheduler::run_frame() {
    ++passes_;
    run_routines(Phase::frame);
    run_calls();
    // Last, so that an object whose time is up still gets this frame's routines and calls.
    run_destroys();
    --passes_;
    compact();
}

// ---- named delayed calls and timed destroys ----

void Scheduler::call_later(Behaviour& target, const OperationInfo& op, float delay, float interval, Value arg) {
    Entry e{};
    e.kind = Kind::call;
    e.owner = Ref<Object>(&target);
    e.owner_ptr = &target;
    // Kept as a pointer: the operation's description must outlive the entry.
    e.op = &op;
    e.due = game_clock() + delay;
    // A negative interval counts as 0, that is, one call.
    e.interval = interval > 0 ? interval : 0;
    e.arg = std::move(arg);
    add(std::move(e));
}

void Scheduler::cancel_calls(const Behaviour& target, std::string_view operation) {
    auto it = by_owner_.find(&target);
    if (it == by_owner_.end()) return;
    // A copy, as kill edits the indexed list.
    const std::vector<std::uint64_t> ids = it->second;
    for (std::uint64_t id : ids) {
        Entry* e = find(id);
        if (e && e->kind == Kind::call && (operation.empty() || e->op->name == operation)) kill(*e);
    }
}

// A single call is killed before its operation runs, so from inside it this no longer counts that
// call; a repeating one still counts.
bool Scheduler::calling(const Behaviour& target, std::string_view operation) const {
    auto it = by_owner_.find(&target);
    if (it == by_owner_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](std::uint64_t id) {
        const Entry* e = find(id);
        return e && !e->dead && e->kind == Kind::call && e->owner &&
               (operation.empty() || e->op->name == operation);
    });
}

void Scheduler::destroy_later(GameObject& go, float delay) {
    Entry e{};
    e.kind = Kind::destroy;
    // The object owns its own entry, so drop_owned_by for it also takes the pending destroy away.
    e.owner = Ref<Object>(&go);
    e.owner_ptr = &go;
    e.due = game_clock() + delay;
    add(std::move(e));
}

void Scheduler::run_calls() {
    const double now = game_clock() + clock_slack;
    // The size is read anew each turn, so a call added by an operation with no delay still runs in
    // this pass.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.kind != Kind::call) continue;
        auto* target = static_cast<Behaviour*>(e.owner.get());
        if (!target) {
            kill(e);
            continue;
        }
        if (e.due > now) continue;
        const OperationInfo* op = e.op;
        const Value arg = e.arg;  // the call may add entries: e is not used after
        // Counted from the due time and not from now, so that lateness does not add up. There is
        // one call per pass: due at 1.0 with interval 0.5, at clock 2.2 it runs once, is due at
        // 1.5, and catches up in the next passes.
        if (e.interval > 0) e.due += e.interval;
        else kill(e);
        try {
            call_operation(*op, *target, arg);
        } catch (const std::exception& ex) {
            on_error_(target, op->name, ex.what());
        }
    }
}

void Scheduler::run_destroys() {
    const double now = game_clock() + clock_slack;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.kind != Kind::destroy) continue;
        auto* go = static_cast<GameObject*>(e.owner.get());
        // An entry whose object is already gone is dropped whatever its time.
        if (go && e.due > now) continue;
        // Killed before the sink runs: destroying the object may come back into the scheduler, and
        // e may not be used after that.
        kill(e);
        if (go) on_destroy_(*go);
    }
}

void Scheduler::compact() {
    // Places are in use while a routine is on the stack or a pass walks the list, so the dead
    // entries wait.
    if (depth_ > 0 || passes_ > 0 || dead_ == 0) return;
    // Keeps the order of the rest, and with it the rising ids that find relies on.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    dead_ = 0;
}

// Drops everything without waking waiters or running pending calls and destroys. next_id_ goes on
// counting, so an id kept from before cannot match a later entry.
void Scheduler::clear() {
    for (Entry& e : entries_) {
        if (!e.dead && e.kind == Kind::routine) std::exchange(e.handle, {}).destroy();
        e.dead = true;
    }
    entries_.clear();
    by_owner_.clear();
    dead_ = 0;
}

}  // namespace qx
