/*
 * Plays the tweens and sequences of one system, whose state sits in reusable slots. Make takes a
 * slot, FrameUpdate advances it, End marks it dead, and Compact frees it after the frame's pass.
 * Render turns a position in seconds into a loop and a progress, then applies the plugin or, for a
 * sequence, moves over the items and renders nested tweens in turn. User callbacks run in the
 * middle of this and may end the tween being played, so code that goes on with it first checks it
 * against a generation noted earlier.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "anim/base/mathf.h"
#include "platform/core/log.h"

using tween_detail::kNoSlot;
using tween_detail::TweenCore;

namespace {
// Sums of float frame steps drift by a few ulps; a moment due within this much is due.
constexpr float kEps = 1e-5f;
}  // namespace

// ---- making and finding ------------------------------------------------------------------------

uint32_t Tweens::Make(std::unique_ptr<TweenPlugin> plugin, float duration) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        // Each core is allocated on its own, so references to cores stay valid when a callback
        // makes a tween and this list grows.
        slots_.push_back(std::make_unique<Core>());
    }
    // A reused slot was reset to defaults by Release, apart from its generation, so only these
    // fields need setting.
    Core& t = *slots_[slot];
    t.live = true;
    t.plugin = std::move(plugin);
    t.duration = std::max(0.0f, duration);
    active_.push_back(slot);
    return slot;
}

uint32_t Tweens::MakeSequence() {
    // A sequence has no plugin and starts with no length; added items and intervals extend it.
    uint32_t slot = Make(nullptr, 0);
    slots_[slot]->sequence = true;
    return slot;
}

bool Tweens::Alive(uint32_t slot, uint32_t generation) const {
    // The generation goes up as soon as a tween ends, so old handles read as dead even before the
    // slot is freed and after it is reused.
    return slot < slots_.size() && slots_[slot]->live && slots_[slot]->generation == generation;
}

TweenCore* Tweens::Find(uint32_t slot, uint32_t generation) {
    return Alive(slot, generation) ? slots_[slot].get() : nullptr;
}

const TweenCore* Tweens::Find(uint32_t slot, uint32_t generation) const {
    return Alive(slot, generation) ? slots_[slot].get() : nullptr;
}

int Tweens::playing() const {
    int n = 0;
    // Ended tweens stay listed until Compact, hence the live check. Paused and delayed tweens
    // count, and a sequence counts as one.
    for (uint32_t slot : active_)
        if (slots_[slot]->live && !slots_[slot]->nested) ++n;
    return n;
}

// ---- building sequences --------------------------------------------------------------------------

TweenCore* Tweens::Editable(uint32_t sequence, const char* what) {
    Core& s = *slots_[sequence];
    if (!s.live || !s.sequence) return nullptr;
    // Once playing, the position may already have passed the new item; once nested, the parent has
    // already taken in this sequence's length.
    if (s.started || s.nested) {
        Log::Warningf("Sequence: {} ignored, the sequence has already started or sits inside another", what);
        return nullptr;
    }
    return &s;
}

void Tweens::InsertItem(Core& s, Core::Item item) {
    // After every item at the same time, so equal times keep the order they were added in.
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item.at,
                               [](float t, const Core::Item& i) { return t < i.at; });
    // Keeps the items sorted by time, the order in which Move walks them.
    s.items.insert(at, std::move(item));
}

bool Tweens::Nest(uint32_t sequence, uint32_t child, float at, bool append) {
    Core* s = Editable(sequence, "adding a tween");
    if (!s || child >= slots_.size()) return false;
    Core& c = *slots_[child];
    // A child has one parent at most. As a nested sequence takes no more items either, sequences
    // cannot form a cycle, which would make Render recurse without end.
    if (!c.live || c.nested || c.started || child == sequence) {
        Log::Warning("Sequence: only a new tween that is in no other sequence can be added");
        return false;
    }
    // An endless child has no total length by which to extend the sequence.
    if (c.loops < 0) {
        Log::Warning("Sequence: an endless tween inside a sequence plays one loop");
        c.loops = 1;
    }
    if (append) at = s->duration;
    at = std::max(0.0f, at) + c.delayLeft;  // the tween's own delay becomes its offset
    c.delayLeft = 0;
    // From here on FrameUpdate passes the child over and the parent's Move renders it; Compact
    // later drops its own entry.
    c.nested = true;
    c.parent = sequence;
    s->duration = std::max(s->duration, at + c.TotalDuration());
    s->lastAppendAt = at;
    InsertItem(*s, Core::Item{at, child, nullptr});
    return true;
}

bool Tweens::AddCallback(uint32_t sequence, float at, bool append, std::function<void()> fn) {
    Core* s = Editable(sequence, "adding a callback");
    if (!s) return false;
    if (append) at = s->duration;
    at = std::max(0.0f, at);
    // A callback placed past the end extends the sequence, so that playback reaches it.
    s->duration = std::max(s->duration, at);
    InsertItem(*s, Core::Item{at, kNoSlot, std::move(fn)});
    return true;
}

bool Tweens::AddInterval(uint32_t sequence, float seconds) {
    Core* s = Editable(sequence, "adding an interval");
    if (!s) return false;
    // Adds no item: the longer duration alone pushes back whatever is appended next, or holds the
    // end if nothing follows.
    s->duration += std::max(0.0f, seconds);
    return true;
}

// ---- the frame -----------------------------------------------------------------------------------

bool Tweens::TargetGone(const Core& t) const {
    if (!t.hasTarget) return false;
    const Object* o = t.target.get();
    if (!o || o->destroyPending()) return true;
    // Destroying an object marks only that object until the end of the frame; its components
    // and children go with it.
    for (const SceneObject* s = t.targetObject.get(); s; s = s->parentObject())
        if (s->destroyPending()) return true;
    return false;
}

// Searches nested sequences too: one lost target anywhere inside ends the whole outer sequence.
bool Tweens::AnyTargetGone(const Core& t) const {
    if (TargetGone(t)) return true;
    for (const Core::Item& i : t.items)
        if (i.slot != kNoSlot && AnyTargetGone(*slots_[i.slot])) return true;
    return false;
}

void Tweens::FrameUpdate(float dt) {
    updating_ = true;
    // Tweens made during this pass (by callbacks) start on the next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t slot = active_[i];
        Core& t = *slots_[slot];
        if (!t.live || t.nested || t.paused) continue;
        if (AnyTargetGone(t)) {
            End(slot, false);
            continue;
        }
        float step = dt;
        if (t.delayLeft > 0) {
            // With 0.01 s of delay left and a frame of 0.016 s, the tween starts in this frame and
            // plays 0.006 s.
            t.delayLeft -= step;
            if (t.delayLeft > kEps) continue;
            step = std::max(0.0f, -t.delayLeft);  // what is left of the frame plays the tween
            t.delayLeft = 0;
        }
        const uint32_t gen = t.generation;
        t.elapsed += step;
        bool done = Render(slot, t.elapsed);
        // A callback run by Render may have ended this tween; its slot must then not be advanced
        // or ended again.
        if (!Alive(slot, gen)) continue;
        if (t.onUpdate) {
            t.onUpdate();
            if (!Alive(slot, gen)) continue;
        }
        if (done) {
            if (t.onComplete && !t.completeFired) {
                // Set before the call, so a callback that completes its own tween does not run a
                // second time.
                t.completeFired = true;
                t.onComplete();
                if (!Alive(slot, gen)) continue;
            }
            End(slot, true);
        }
    }
    Compact();
    updating_ = false;
}

bool Tweens::Render(uint32_t slot, double pos) {
    Core& t = *slots_[slot];
    return t.sequence ? RenderSequence(slot, pos) : RenderTweener(t, pos);
}

namespace {
struct LoopPlace {
    int loop;      ///< index of the loop the position falls in
    float inLoop;  ///< seconds into that loop
    bool done;     ///< the last loop has ended
};

// Splits a position into loop and time within it. With 0.5 s loops played three times, 1.2 s is
// loop 2 at 0.2 s, while 1.5 s is loop 2 at its full 0.5 s and done, not the start of a fourth
// loop. The duration must be above 0, as it is divided by; both callers deal with zero length
// first.
LoopPlace Place(const TweenCore& t, double pos) {
    if (t.loops >= 0 && pos + kEps >= static_cast<double>(t.TotalDuration()))
        return {std::max(0, t.loops - 1), t.duration, true};
    // A position within float drift of a loop's end counts as the next loop's start.
    double loop = std::floor((pos + kEps) / t.duration);
    return {static_cast<int>(loop), Mathf::Clamp(static_cast<float>(pos - loop * t.duration), 0.0f, t.duration), false};
}
}  // namespace

bool Tweens::RenderTweener(Core& t, double pos) {
    // The start value is read at the first render, not when the tween is made, so a tween later in
    // a sequence starts from what the earlier ones have written.
    if (!t.started) {
        t.started = true;
        t.plugin->Startup();
    }
    if (t.duration <= 0) {
        t.plugin->Apply(1, t.ease);
        return true;
    }
    LoopPlace at = Place(t, pos);
    // A long frame may pass several loops; the shift is applied once for each.
    if (t.loopType == LoopType::Incremental)
        for (; t.increments < at.loop; ++t.increments) t.plugin->Increment();
    float p = at.inLoop / t.duration;
    // Odd loops run backward, so a Yoyo tween of two loops ends at progress 0, its start value.
    bool backward = t.loopType == LoopType::Yoyo && (at.loop & 1);
    t.plugin->Apply(backward ? 1 - p : p, t.ease);
    const int finished = at.done ? t.loops : at.loop;
    const uint32_t gen = t.generation;
    // Runs the step callback once per finished loop, even when one frame finishes several.
    while (t.completedLoops < finished) {
        ++t.completedLoops;
        if (t.onStepComplete) {
            t.onStepComplete();
            // False keeps the caller from completing a tween that its own callback has ended.
            if (!t.live || t.generation != gen) return false;
        }
    }
    return at.done;
}

bool Tweens::RenderSequence(uint32_t slot, double pos) {
    Core& s = *slots_[slot];
    const uint32_t gen = s.generation;
    const bool first = !s.started;
    s.started = true;
    // With no length there is no loop to place. The first render plays the items at time 0 and
    // later ones only report the end, so those callbacks do not repeat.
    if (s.duration <= 0) return !first || Move(slot, 0, 0, true);

    LoopPlace at = Place(s, pos);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const bool backward = yoyo && (at.loop & 1);
    const float local = backward ? s.duration - at.inLoop : at.inLoop;
    // On the first render, callbacks at the very start are due as well; afterwards they count as
    // already passed.
    bool include = first;
    if (at.loop != s.lastLoop) {
        // Finish the pass in progress, then turn round (back and forth) or start over.
        const bool wasBackward = yoyo && (s.lastLoop & 1);
        // A 2 s Yoyo sequence going from 1.9 s to 2.1 s first moves from 1.9 to 2, so that items
        // near the end are finished, and below from 2 back to 1.9.
        if (!Move(slot, s.lastLocal, wasBackward ? 0 : s.duration, include)) return false;
        while (s.completedLoops < at.loop) {
            ++s.completedLoops;
            if (s.onStepComplete) {
                s.onStepComplete();
                if (!Alive(slot, gen)) return false;
            }
        }
        if (yoyo) {
            s.lastLocal = wasBackward ? 0 : s.duration;
            include = false;  // the turning point's callbacks fired at the end of the last pass
        } else {
            // Puts started children back to their start values and clears their completion marks,
            // so the new pass plays them and fires their callbacks afresh.
            Rewind(s);
            s.lastLocal = 0;
            include = true;
        }
        s.lastLoop = at.loop;
    }
    if (!Move(slot, s.lastLocal, local, include)) return false;
    s.lastLocal = local;
    if (at.done) {
        // The last loop has no following loop to count it, so it is counted here.
        while (s.completedLoops < s.loops) {
            ++s.completedLoops;
            if (s.onStepComplete) {
                s.onStepComplete();
                if (!Alive(slot, gen)) return false;
            }
        }
    }
    return at.done;
}

// Plays the items between two local times, in reverse order when moving backward. Returns false if
// a callback ended the sequence.
bool Tweens::Move(uint32_t slot, float from, float to, bool includeFrom) {
    Core& s = *slots_[slot];
    const uint32_t gen = s.generation;
    const bool forward = to >= from;
    const size_t n = s.items.size();
    for (size_t k = 0; k < n; ++k) {
        // The sequence was marked started before this, so Editable refuses new items and this
        // reference stays valid while callbacks run.
        const Core::Item& item = s.items[forward ? k : n - 1 - k];
        if (item.slot == kNoSlot) {
            if (!item.fn) continue;
            // A step takes in its far end but not its near one, so adjoining steps fire a callback
            // once: moving from 1 to 1.5 fires one at 1.5 but not one at 1.
            bool fire = forward
                            ? item.at <= to + kEps && (item.at > from + kEps || (includeFrom && item.at >= from - kEps))
                            : item.at >= to - kEps && item.at < from - kEps;
            if (!fire) continue;
            item.fn();
            if (!Alive(slot, gen)) return false;
            continue;
        }
        Core& c = *slots_[item.slot];
        const float end = item.at + c.TotalDuration();
        const float lo = std::min(from, to), hi = std::max(from, to);
        // Untouched when it lies wholly outside the stretch moved over; a tween that was already
        // at its end before the stretch stays there.
        if (item.at > hi + kEps || end < lo - kEps) continue;
        // A child passed over within the step is clamped to its total length, so it lands exactly
        // on its end.
        bool done = Render(item.slot, Mathf::Clamp(to - item.at, 0.0f, c.TotalDuration()));
        if (!Alive(slot, gen)) return false;
        // The next step may touch the child's end again; the flag holds its completion to one call
        // per pass.
        if (done && forward && !c.completeFired) {
            c.completeFired = true;
            if (c.onComplete) {
                c.onComplete();
                if (!Alive(slot, gen)) return false;
            }
        }
    }
    return true;
}

void Tweens::Rewind(Core& s) {
    // Back to front, so the earliest tween's start value is the one left standing.
    for (size_t k = s.items.size(); k-- > 0;) {
        const Core::Item& item = s.items[k];
        if (item.slot == kNoSlot) continue;
        Core& c = *slots_[item.slot];
        // A child that has not started has no start value to write back.
        if (!c.started) continue;
        if (c.sequence) {
            Rewind(c);
            c.lastLocal = 0;
            c.lastLoop = 0;
        } else if (c.duration > 0) {
            // The child stays marked started, so the next pass replays from this same start value
            // instead of reading a new one. For two tweens taking one value 0 to 1 and then 1 to
            // 2, going back to front writes 1 and then 0.
            c.plugin->Apply(0, c.ease);
        }
        c.completedLoops = 0;
        c.completeFired = false;
    }
}

// ---- ending --------------------------------------------------------------------------------------

void Tweens::Kill(uint32_t slot, bool complete) {
    if (slot >= slots_.size()) return;
    Core& t = *slots_[slot];
    if (!t.live) return;
    if (t.nested) {
        Log::Warning("Tween: a tween inside a sequence ends with its sequence; kill the sequence");
        return;
    }
    const uint32_t gen = t.generation;
    // Completing writes the end value through the setters, so it is skipped once a target is gone.
    if (complete && !AnyTargetGone(t)) {
        // An endless tween completes at the end of the loop it is in.
        if (t.loops < 0) t.loops = t.duration > 0 ? static_cast<int>(std::floor(t.elapsed / t.duration)) + 1 : 1;
        // An endless tween with 0.5 s loops, stopped at 1.2 s, was just given 3 loops and so jumps
        // to 1.5 s.
        t.delayLeft = 0;
        t.elapsed = t.TotalDuration();
        Render(slot, t.elapsed);
        if (!Alive(slot, gen)) return;
        if (t.onComplete && !t.completeFired) {
            t.completeFired = true;
            t.onComplete();
            if (!Alive(slot, gen)) return;
        }
    }
    End(slot, true);
}

void Tweens::End(uint32_t slot, bool callbacks) {
    Core& t = *slots_[slot];
    if (!t.live) return;
    // Cleared before onKill runs, so within that callback the handle reads as dead and another
    // Kill does nothing. The stored functions stay in place until Release, as one of them may be
    // running now.
    t.live = false;
    ++t.generation;
    for (const Core::Item& item : t.items)
        if (item.slot != kNoSlot) End(item.slot, false);
    if (callbacks && t.onKill) t.onKill();
}

int Tweens::KillTweensOf(const Object& target, bool complete) {
    int n = 0;
    // The size is read again each round because callbacks may add tweens to the list. Only an
    // exact target matches: tweens on an object's components are left alone.
    for (size_t i = 0; i < active_.size(); ++i) {
        const Core& t = *slots_[active_[i]];
        if (t.live && !t.nested && t.hasTarget && t.target.get() == &target) {
            Kill(active_[i], complete);
            ++n;
        }
    }
    return n;
}

void Tweens::KillAll() {
    // Ends tweens where they stand, with onKill but without completion. Tweens made by those
    // callbacks are reached as well.
    for (size_t i = 0; i < active_.size(); ++i)
        if (slots_[active_[i]]->live && !slots_[active_[i]]->nested) End(active_[i], true);
}

void Tweens::Release(uint32_t slot) {
    Core& t = *slots_[slot];
    // Children go first, since the reset below clears the item list that names them.
    for (const Core::Item& item : t.items)
        if (item.slot != kNoSlot) Release(item.slot);
    const uint32_t gen = t.generation;
    t = Core{};
    // Carried over the reset, so handles to the ended tween do not match the slot's next user.
    t.generation = gen;
    free_.push_back(slot);
}

void Tweens::Compact() {
    // Decide from the flags first: a nested tween's entry is dropped here and its slot is
    // released with its sequence's.
    dying_.clear();
    size_t keep = 0;
    for (uint32_t slot : active_) {
        const Core& t = *slots_[slot];
        if (t.nested) continue;
        if (!t.live) {
            dying_.push_back(slot);
            continue;
        }
        // Closes the gaps in place, so the remaining tweens keep their update order.
        active_[keep++] = slot;
    }
    active_.resize(keep);
    // Releasing inside the loop would clear a child's nested flag; its own entry further on would
    // then look like a dead tween and put the slot on the free list twice.
    for (uint32_t slot : dying_) Release(slot);
}
