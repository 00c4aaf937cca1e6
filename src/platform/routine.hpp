#pragma once
// Timed sequences as C++20 coroutines. A behaviour method returning Routine may
//   co_await seconds(2);       // game time: stands still while the time scale is 0
//   co_await real_seconds(3);  // real time: goes on while the time scale is 0
//   co_await next_frame();  co_await frames(3);  co_await next_fixed_step();
//   co_await until([&] { return door_open; });     // checked once a frame
//   co_await tween(0.5f, [&](float t) { ... });    // t from 0 to 1 over game time (real_tween: real)
//   co_await Other();          // starts another routine and waits until it has ended
//   co_await handle;           // waits for a routine started earlier
//   std::size_t first = co_await any(seconds(3), until(hit), Flash());  // the others are stopped
//   co_await all(Blink(), seconds(1));
// Routines are started with Behaviour::start_routine, run at once up to their first wait, and
// end with their object's deactivation or destruction (not with the behaviour's disabling).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

namespace qx {

class Scheduler;

struct GameSeconds { float value; };
struct RealSeconds { float value; };
struct FrameCount { int value; };
struct FixedStepWait {};
struct Until { std::function<bool()> condition; };
struct Tween {
    float duration;
    std::function<void(float)> step;
    bool real_time = false;
};

inline GameSeconds seconds(float s) { return {s}; }
inline RealSeconds real_seconds(float s) { return {s}; }
inline FrameCount next_frame() { return {1}; }
inline FrameCount frames(int n) { return {n}; }
inline FixedStepWait next_fixed_step() { return {}; }
inline Until until(std::function<bool()> condition) { return {std::move(condition)}; }
// step(0) at once, then step(progress) each frame, and step(1) exactly once at the end.
inline Tween tween(float duration, std::function<void(float)> step) { return {duration, std::move(step), false}; }
inline Tween real_tween(float duration, std::function<void(float)> step) { return {duration, std::move(step), true}; }

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

// What a suspended routine waits for.
struct Wait {
    enum class Kind { none, frames, game_seconds, real_seconds, fixed_step, routine, until, tween, any, all };
    Kind kind = Kind::none;
    double until = 0;           // clock value for the seconds kinds; start time of a tween
    std::uint64_t frame = 0;    // frame to reach (frames) or frame the wait began (seconds, tween)
    std::uint64_t routine = 0;  // routine waited on
    std::function<bool()> condition;
    std::function<void(float)> step;
    float duration = 0;
    bool real_time = false;
    bool met = false;           // a part of any or all that has come true stays true
    std::vector<Wait> parts;    // any, all

    bool is_plain() const { return !condition && !step && parts.empty(); }
};

class Routine;
// One part of any() or all().
using WaitPart = std::variant<GameSeconds, RealSeconds, FrameCount, FixedStepWait, Until, Tween, RoutineHandle, Routine>;

struct WaitGroup {
    bool all = false;
    std::vector<WaitPart> parts;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        Wait wait;
        std::vector<Routine> children;  // routines to start as part of the wait
        std::size_t result = 0;
        promise_type* promise = nullptr;  // set once suspended: the scheduler leaves the result there
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        std::size_t await_resume() const noexcept;
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        Wait wait;
        std::size_t result = 0;  // which part of an any() came true first
        std::exception_ptr error;

        // Frames come from a per-thread pool: a routine started every few seconds, as a
        // switch's or a pickup's, allocates nothing once its frame size has been seen.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Awaiter await_transform(GameSeconds s);
        Awaiter await_transform(RealSeconds s);
        Awaiter await_transform(FrameCount f);
        Awaiter await_transform(FixedStepWait);
        Awaiter await_transform(Until u);
        Awaiter await_transform(Tween t);
        Awaiter await_transform(RoutineHandle h);
        Awaiter await_transform(Routine&& child);
        Awaiter await_transform(WaitGroup&& group);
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

inline std::size_t Routine::Awaiter::await_resume() const noexcept { return promise ? promise->result : result; }

// Goes on when the first part comes true and gives its position; routines among the parts that
// are still running are stopped.
template <class... Parts>
WaitGroup any(Parts&&... parts) {
    WaitGroup g{false, {}};
    (g.parts.emplace_back(std::forward<Parts>(parts)), ...);
    return g;
}

// Goes on when every part has come true.
template <class... Parts>
WaitGroup all(Parts&&... parts) {
    WaitGroup g{true, {}};
    (g.parts.emplace_back(std::forward<Parts>(parts)), ...);
    return g;
}

}  // namespace qx
