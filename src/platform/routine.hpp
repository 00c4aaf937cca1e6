#pragma once
// Timed sequences as C++20 coroutines. A behaviour method returning Routine may
//   co_await seconds(2);       // game time: stands still while the time scale is 0
//   co_await real_seconds(3);  // real time: goes on while the time scale is 0
//   co_await next_frame();  co_await frames(3);  co_await next_fixed_step();
//   co_await Other();          // starts another routine and waits until it has ended
//   co_await handle;           // waits for a routine started earlier
// Routines are started with Behaviour::start_routine, run at once up to their first wait, and
// end with their object's deactivation or destruction (not with the behaviour's disabling).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.hpp"

namespace qx {

class Component;
class RoutineScheduler;

struct Wait {
    enum class Kind { none, frames, game_seconds, real_seconds, fixed_step, routine };
    Kind kind = Kind::none;
    double until = 0;            // clock value for the seconds kinds
    std::uint64_t frame = 0;     // frame to reach (frames) or frame the wait began (seconds)
    std::uint64_t routine = 0;   // routine waited on
};

struct GameSeconds { float value; };
struct RealSeconds { float value; };
struct FrameCount { int value; };
struct FixedStepWait {};

inline GameSeconds seconds(float s) { return {s}; }
inline RealSeconds real_seconds(float s) { return {s}; }
inline FrameCount next_frame() { return {1}; }
inline FrameCount frames(int n) { return {n}; }
inline FixedStepWait next_fixed_step() { return {}; }

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Handle child;
        std::uint64_t id = 0;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        Wait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitAwaiter await_transform(GameSeconds s);
        WaitAwaiter await_transform(RealSeconds s);
        WaitAwaiter await_transform(FrameCount f);
        WaitAwaiter await_transform(FixedStepWait);
        WaitAwaiter await_transform(RoutineHandle h);
        ChildAwaiter await_transform(Routine&& child) { return {child.release()}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Owns every running routine and resumes each at its wait, in the order they were started.
class RoutineScheduler {
public:
    struct Clocks {
        const double* game = nullptr;  // monotonic scaled seconds
        const double* real = nullptr;
        const std::uint64_t* frame = nullptr;
    };
    using ErrorSink = std::function<void(const Component* owner, const std::string& what)>;

    RoutineScheduler(Clocks clocks, ErrorSink on_error);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. Returns its id, or 0 when it ended already.
    std::uint64_t start(Routine routine, Component* owner);
    void stop(std::uint64_t id);
    void stop_owned_by(const Component* owner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;

    void resume_frame();  // frame, game-time and real-time waits
    void resume_fixed();  // waits for the physics step
    void clear();

    double game_clock() const { return *clocks_.game; }
    double real_clock() const { return *clocks_.real; }
    std::uint64_t frame() const { return *clocks_.frame; }

private:
    friend struct Routine::ChildAwaiter;
    friend struct Routine::promise_type;
    struct Entry {
        std::uint64_t id;
        Routine::Handle handle;
        Ref<Component> owner;
        const Component* owner_ptr;
        std::uint64_t parent = 0;  // routine that started this one with co_await
        bool stop_requested = false;
        bool running = false;
        bool dead = false;
    };
    std::uint64_t start_with_parent(Routine::Handle h, Component* owner, std::uint64_t parent);
    Entry* find(std::uint64_t id);
    const Entry* find(std::uint64_t id) const;
    bool ready(const Wait& w, bool fixed_phase) const;
    // Resumes an entry and then whatever was waiting on it, as far as it goes.
    void resume(std::size_t index);
    void finish(Entry& e);
    void destroy_entry(Entry& e);
    void compact();

    Clocks clocks_;
    ErrorSink on_error_;
    std::uint64_t fixed_passes_ = 0;
    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 1;
    int depth_ = 0;
};

}  // namespace qx
