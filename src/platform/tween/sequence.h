#pragma once
// Sequences: tweens and callbacks laid out on one timeline and played as one tween.
//
//   Sequence s = Sequence::Create(world());
//   s.AppendCallback([=] { noise->noiseAmplitudeGain = 2; })
//       .AppendInterval(0.3f)
//       .AppendCallback([=] { noise->noiseAmplitudeGain = 0; })
//       .SetTarget(noise);
//
// A sequence is built before its first update; after that it can only be steered (killed,
// paused). Nested tweens read their start values when the sequence first reaches them, so a
// tween appended after another starts from where that one ended. A restarting loop puts the
// nested tweens back to their start values; a back-and-forth loop plays the timeline backwards;
// a cumulative loop type plays a sequence like a restarting one.
// The sequence ends quietly when the target of any tween inside it is destroyed. Its own ease
// is not used: the timeline always runs at an even pace.

#include <functional>

#include "platform/tween/tween.h"

class Sequence : public Tween {
public:
    /// An empty handle (reads as dead).
    Sequence() = default;
    /// A new empty sequence on the tween system of `world` (an empty handle when it has none).
    static Sequence Create(World& world);
    /// The same on the current world (see world.h).
    static Sequence Create();

    /// Adds a new tween at the end of the timeline.
    Sequence& Append(const Tween& t);
    /// Adds a new tween at the start time of the last one added, so both play together.
    Sequence& Join(const Tween& t);
    /// Adds a new tween at `at` seconds.
    Sequence& Insert(float at, const Tween& t);
    /// Lengthens the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    /// A callback at the end of the timeline as it is now.
    Sequence& AppendCallback(std::function<void()> fn);
    /// A callback at `at` seconds.
    Sequence& InsertCallback(float at, std::function<void()> fn);

    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetTarget(Ref<Object> target) {
        Tween::SetTarget(std::move(target));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnKill(std::function<void()> fn) {
        Tween::OnKill(std::move(fn));
        return *this;
    }

private:
    using Tween::Tween;
    bool Owns(const Tween& t) const;
};
