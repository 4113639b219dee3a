#pragma once
// Routines: resumable operations written as C++20 coroutines, advanced once per frame.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);   // scaled game time
//       co_await WaitForNextFrame();
//       co_await otherHandle;            // until that routine has ended
//   }
//
// A routine is started on an owner (a component) through a RoutineRunner. Starting runs its
// first step at once, inside the start call, up to its first wait. Stopping it by handle ends
// it at once, and also the routine it is waiting on. The owner ends all of its routines when
// its scene object is deactivated or destroyed; they run no further steps.
//
// The runner keeps routine slots in a free-listed array, and a routine's frame is taken from
// frames kept when earlier routines of its size ended: once routines run, starting and
// advancing them allocates nothing.
//
// WARNING: g++ 12 destroys the captures of a temporary lambda twice when the lambda is made
// inside a co_await expression (`co_await StartRoutine(Run([p] { ... }))`). Start the routine
// in its own statement and await its handle: `auto h = StartRoutine(...); co_await h;`.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

class RoutineRunner;

/// Handle of a started routine; turns stale (reads as ended) once the routine is gone.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  ///< 0 never names a live routine
    constexpr bool operator==(const RoutineHandle&) const = default;
};

/// The coroutine return type of every routine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        /// Frames come from those of ended routines of the same size class when there are any.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over to a runner.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

/// Per-owner bookkeeping that a component embeds: the head of its list of running routines.
struct RoutineOwner {
    uint32_t head = UINT32_MAX;
    uint32_t count = 0;
};

class RoutineRunner {
public:
    RoutineRunner();
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Starts `r` for `owner` and runs its first step now.
    RoutineHandle Start(Routine r, RoutineOwner& owner);
    /// Ends the routine at once (and the one it waits on). Stale handles are ignored.
    void Stop(RoutineHandle h);
    /// Ends every routine of the owner.
    void StopAll(RoutineOwner& owner);
    /// Whether the handle names a routine that has not ended.
    bool IsRunning(RoutineHandle h) const;

    /// Advances one frame: every routine whose wait is over runs its next step. `scaledDt` is
    /// the frame's scaled time, counted against seconds-waits.
    void Tick(uint64_t frame, float scaledDt);

    /// Sets the current frame number at the start of each frame, so that waits begun in this
    /// frame (before the routine phase) are first checked on the next one.
    void SetFrame(uint64_t frame) { frame_ = frame; }
    uint64_t frame() const { return frame_; }
    size_t running() const { return live_; }

    // Used by the awaitables.
    void WaitNextFrame(uint32_t slot);
    void WaitSeconds(uint32_t slot, float seconds);
    /// Returns false when `other` has already ended (no wait needed).
    bool WaitRoutine(uint32_t slot, RoutineHandle other);

private:
    enum class Wait : uint8_t { None, NextFrame, Seconds, Routine, Ready };
    struct Slot {
        Routine::Handle co{};
        uint32_t generation = 1;
        RoutineOwner* owner = nullptr;
        uint32_t ownerPrev = UINT32_MAX, ownerNext = UINT32_MAX;
        uint32_t waiter = UINT32_MAX;  ///< slot of the routine waiting on this one
        RoutineHandle awaited{};       ///< routine this one waits on
        uint64_t waitFrame = 0;        ///< frame in which the wait began
        float secondsLeft = 0;
        Wait wait = Wait::None;
        bool live = false;
        bool running = false;        ///< inside a step right now
        bool stopRequested = false;  ///< stopped while inside a step: ends when it suspends
    };

    void Resume(uint32_t slot);
    void End(uint32_t slot);
    void Unlink(uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<RoutineHandle> order_;  ///< started routines in start order (compacted after each tick)
    uint64_t frame_ = 0;
    size_t live_ = 0;
};

/// Awaitable: resume on the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().runner->WaitNextFrame(h.promise().slot); }
    void await_resume() const noexcept {}
};

/// Awaitable: resume once this many seconds of scaled game time have passed. Each later frame
/// counts its scaled time; the routine resumes on the frame that reaches the total.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().runner->WaitSeconds(h.promise().slot, seconds); }
    void await_resume() const noexcept {}
};

/// Awaiting a handle waits until that routine has ended (at once if it already has).
struct RoutineAwaiter {
    RoutineHandle other;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept {
        return h.promise().runner->WaitRoutine(h.promise().slot, other);
    }
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) noexcept { return {h}; }
