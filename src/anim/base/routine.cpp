#include "anim/base/routine.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace {
// Sums of float frame steps drift by a few ulps; a wait that is due within this much is due.
constexpr float kTimeEpsilon = 1e-5f;

// Frames of ended routines, kept for the next ones: a free list per size class of 64 bytes up
// to 4 KiB (larger frames, rare, go to the heap each time). The lists only grow to the most
// routines of a class alive at once. The program has no threads. Under AddressSanitizer every
// frame is a fresh allocation, so that a use after the end of a routine is still reported.
constexpr std::size_t kFrameGrain = 64, kFrameClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* freeFrames[kFrameClasses] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif

std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kKeepFrames || c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kKeepFrames || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

void Routine::promise_type::unhandled_exception() noexcept {
    // The game is built without exceptions in its logic; one escaping a routine is a bug.
    std::fputs("routine: unhandled exception\n", stderr);
    std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineRunner::RoutineRunner() {
    slots_.reserve(64);
    order_.reserve(64);
}

RoutineRunner::~RoutineRunner() {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live && slots_[i].co) slots_[i].co.destroy();
    }
}

RoutineHandle RoutineRunner::Start(Routine r, RoutineOwner& owner) {
    Routine::Handle co = r.Release();
    if (!co) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.co = co;
    s.owner = &owner;
    s.waiter = UINT32_MAX;
    s.awaited = {};
    s.wait = Wait::None;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    // Link at the head of the owner's list.
    s.ownerPrev = UINT32_MAX;
    s.ownerNext = owner.head;
    if (owner.head != UINT32_MAX) slots_[owner.head].ownerPrev = index;
    owner.head = index;
    owner.count++;
    co.promise().runner = this;
    co.promise().slot = index;
    RoutineHandle h{index, s.generation};
    order_.push_back(h);
    live_++;
    Resume(index);
    return h;
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
    return h.generation != 0 && h.slot < slots_.size() && slots_[h.slot].live &&
           slots_[h.slot].generation == h.generation && !slots_[h.slot].stopRequested;
}

void RoutineRunner::WaitNextFrame(uint32_t slot) {
    Slot& s = slots_[slot];
    s.wait = Wait::NextFrame;
    s.waitFrame = frame_;
}

void RoutineRunner::WaitSeconds(uint32_t slot, float seconds) {
    Slot& s = slots_[slot];
    s.wait = Wait::Seconds;
    s.waitFrame = frame_;
    s.secondsLeft = seconds;
}

bool RoutineRunner::WaitRoutine(uint32_t slot, RoutineHandle other) {
    if (!IsRunning(other) || other.slot == slot) return false;
    Slot& s = slots_[slot];
    s.wait = Wait::Routine;
    s.awaited = other;
    slots_[other.slot].waiter = slot;
    return true;
}

void RoutineRunner::Resume(uint32_t index) {
    Slot& s = slots_[index];
    s.wait = Wait::None;
    s.running = true;
    Routine::Handle co = s.co;
    co.resume();
    // The slot array may have grown during the step: index again.
    Slot& after = slots_[index];
    after.running = false;
    if (co.done() || after.stopRequested) End(index);
}

void RoutineRunner::Unlink(uint32_t index) {
    Slot& s = slots_[index];
    RoutineOwner* owner = s.owner;
    if (s.ownerPrev != UINT32_MAX) slots_[s.ownerPrev].ownerNext = s.ownerNext;
    else if (owner) owner->head = s.ownerNext;
    if (s.ownerNext != UINT32_MAX) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
    if (owner) owner->count--;
    s.ownerPrev = s.ownerNext = UINT32_MAX;
    s.owner = nullptr;
}

void RoutineRunner::End(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.live) return;
    if (s.running) {
        // Careful: the routine is inside its own step. It ends when that step suspends.
        s.stopRequested = true;
        return;
    }
    s.live = false;
    live_--;
    Routine::Handle co = s.co;
    s.co = {};
    uint32_t waiter = s.waiter;
    RoutineHandle awaited = s.awaited;
    s.waiter = UINT32_MAX;
    s.awaited = {};
    s.generation++;
    if (s.generation == 0) s.generation = 1;
    Unlink(index);
    free_.push_back(index);
    // A stopped routine takes the one it waits on down with it.
    if (awaited.generation != 0 && IsRunning(awaited)) {
        slots_[awaited.slot].waiter = UINT32_MAX;
        End(awaited.slot);
    }
    co.destroy();
    // The routine waiting on this one goes on at the next opportunity.
    if (waiter != UINT32_MAX && slots_[waiter].live && slots_[waiter].wait == Wait::Routine) {
        slots_[waiter].wait = Wait::Ready;
        slots_[waiter].awaited = {};
    }
}

void RoutineRunner::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    End(h.slot);
}

void RoutineRunner::StopAll(RoutineOwner& owner) {
    // Ending one routine may end others of the same owner (the one it waits on), so look
    // again from the head each time. A routine inside its own step is only flagged.
    for (;;) {
        uint32_t i = owner.head;
        while (i != UINT32_MAX && slots_[i].stopRequested) i = slots_[i].ownerNext;
        if (i == UINT32_MAX) return;
        End(i);
    }
}

void RoutineRunner::Tick(uint64_t frame, float scaledDt) {
    frame_ = frame;
    // Routines started during this tick are appended to order_; their waits began in this
    // frame, so they are first checked on the next one.
    size_t n = order_.size();
    for (size_t k = 0; k < n; ++k) {
        RoutineHandle h = order_[k];
        Slot& s = slots_[h.slot];
        if (!s.live || s.generation != h.generation || s.running) continue;
        bool go = false;
        switch (s.wait) {
            case Wait::NextFrame:
                go = s.waitFrame < frame;
                break;
            case Wait::Seconds:
                if (s.waitFrame < frame) {
                    s.secondsLeft -= scaledDt;
                    go = s.secondsLeft <= kTimeEpsilon;
                }
                break;
            case Wait::Ready:
                go = true;
                break;
            case Wait::None:
            case Wait::Routine:
                break;
        }
        if (go) Resume(h.slot);
    }
    // Routines whose awaited routine ended after they were passed over go on in this frame too,
    // up a chain of waits of any depth: a routine that goes on and ends lets its own waiter go
    // on in this frame as well.
    for (bool again = true; again;) {
        again = false;
        for (size_t k = 0; k < order_.size(); ++k) {
            RoutineHandle h = order_[k];
            const Slot& s = slots_[h.slot];
            if (s.live && s.generation == h.generation && !s.running && s.wait == Wait::Ready) {
                Resume(h.slot);
                again = true;
            }
        }
    }
    // Compact in place, keeping start order; entries of ended routines drop out.
    size_t w = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        RoutineHandle h = order_[k];
        if (slots_[h.slot].live && slots_[h.slot].generation == h.generation) order_[w++] = h;
    }
    order_.resize(w);
}
