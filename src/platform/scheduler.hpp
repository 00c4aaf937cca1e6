#pragma once
// The one scheduler: timed sequences (routines), named delayed calls and timed destroys are
// entries of one list, run in the order they were made. Entries are indexed by their owner, so
// that stopping an object's routines costs what its own entries cost, not the whole list.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/value.hpp"

namespace qx {

class Behaviour;
class Component;
class GameObject;
struct OperationInfo;

class Scheduler {
public:
    struct Clocks {
        const double* game = nullptr;  // monotonic scaled seconds
        const double* real = nullptr;
        const std::uint64_t* frame = nullptr;
    };
    // A routine or a delayed call failed; where is "routine" or the operation's name.
    using ErrorSink = std::function<void(const Component* owner, std::string_view where, const std::string& what)>;
    using DestroySink = std::function<void(GameObject&)>;

    Scheduler(Clocks clocks, ErrorSink on_error, DestroySink on_destroy);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- routines ----
    // Runs the routine up to its first wait. Returns its id, or 0 when it ended already.
    std::uint64_t start(Routine routine, Component* owner);
    void stop(std::uint64_t id);
    // The owner was deactivated: its routines end; its delayed calls and timed destroys stay.
    void stop_routines_of(const Component* owner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;  // routines running

    // ---- named delayed calls, in game time; interval 0 calls once ----
    // arg is already converted to the operation's parameter (none: it takes no arguments).
    void call_later(Behaviour& target, const OperationInfo& op, float delay, float interval, Value arg = {});
    void cancel_calls(const Behaviour& target, std::string_view operation);  // empty: all of them
    bool calling(const Behaviour& target, std::string_view operation) const;

    // ---- timed destroys, in game time ----
    void destroy_later(GameObject& go, float delay);

    // The owner is being freed: every entry it owns goes.
    void drop_owned_by(const Object* owner);
    std::size_t entry_count() const;  // live entries of every kind

    // ---- the frame ----
    void run_fixed();  // routines waiting for the physics step
    void run_frame();  // routines (frames, game and real time, conditions, tweens), then calls, then destroys
    void clear();

    double game_clock() const { return *clocks_.game; }
    double real_clock() const { return *clocks_.real; }
    std::uint64_t frame() const { return *clocks_.frame; }
    std::uint64_t fixed_passes() const { return fixed_passes_; }

private:
    friend struct Routine::Awaiter;
    enum class Kind : std::uint8_t { routine, call, destroy };
    enum class Phase { fixed, frame };
    struct Entry {
        std::uint64_t id;
        Kind kind;
        Ref<Object> owner;
        const Object* owner_ptr;
        // routines
        Routine::Handle handle{};
        std::uint64_t parent = 0;            // routine that started this one as part of a wait
        std::vector<std::uint64_t> children;  // routines it started so
        std::vector<std::uint64_t> waiters;   // routines waiting for this one to end
        bool stop_requested = false;
        bool running = false;
        // calls and destroys
        const OperationInfo* op = nullptr;
        double due = 0;
        float interval = 0;
        Value arg;
        bool dead = false;
    };
    std::uint64_t add(Entry e);
    std::uint64_t start_child(Routine::Handle h, std::uint64_t parent);
    Entry* find(std::uint64_t id);
    const Entry* find(std::uint64_t id) const;
    // Settles what it can of the wait in this phase; true when the routine may go on.
    bool settle(Wait& w, Phase phase);
    // A routine among the parts has ended; true when the wait is over.
    bool routine_ended(Wait& w, std::uint64_t id);
    bool group_done(const Wait& w) const;
    std::size_t first_met(const Wait& w) const;
    void stop_children(Entry& e);
    void listen(const Wait& w, std::uint64_t waiter);
    // Resumes an entry and then whatever was waiting on it, as far as it goes.
    void resume(std::uint64_t id);
    void resume_at(std::size_t at);
    void kill(Entry& e);
    void unindex(const Entry& e);
    void run_routines(Phase phase);
    void run_calls();
    void run_destroys();
    void compact();

    Clocks clocks_;
    ErrorSink on_error_;
    DestroySink on_destroy_;
    std::uint64_t fixed_passes_ = 0;
    std::vector<Entry> entries_;  // in id order
    std::unordered_map<const Object*, std::vector<std::uint64_t>> by_owner_;
    std::uint64_t next_id_ = 1;
    std::size_t dead_ = 0;
    int depth_ = 0;   // routines on the stack
    int passes_ = 0;  // passes walking the list: it keeps its places until they end
};

}  // namespace qx
