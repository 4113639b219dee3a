#pragma once
// The tween system: owns every tween of a world and advances them once per frame, after the
// routines and delayed calls, with the frame's scaled time (a time scale of 0 freezes them).
//
// Add one to the world (`world.AddSystem(&tweens)`). A new tween is made in the tween system of
// its target's world (or of the current world, without a target); `Tween` and `Sequence`
// handles read as dead once that system is gone. Tweens live in
// stable, reused slots: once tweens run, advancing them allocates nothing.
//
// A tween reads its start value on its first update (after its delay), not when it is made.
// It ends when it completes, when it is killed, or — quietly, without any callback — when the
// object it is tied to is destroyed. Handles read as dead from that moment.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_plugin.h"

/// How a tween with several loops plays each one after the first.
enum class LoopType : uint8_t {
    Restart,      ///< from the start again
    Yoyo,         ///< back and forth: every second loop plays backwards
    Incremental,  ///< cumulative: each loop starts at the previous end and adds the same change
};

namespace tween_detail {

inline constexpr uint32_t kNoSlot = UINT32_MAX;

/// One tween or sequence. Plain data driven by `Tweens`.
struct TweenCore {
    struct Item {  ///< a sequence's nested tween (slot) or callback (fn), at a time in seconds
        float at = 0;
        uint32_t slot = kNoSlot;
        std::function<void()> fn;
    };

    uint32_t generation = 1;  ///< bumped when the tween ends; handles compare it
    bool live = false;        ///< made and not ended
    bool sequence = false;
    bool nested = false;   ///< inside a sequence, which drives it
    bool started = false;  ///< start value read
    bool paused = false;
    bool hasTarget = false;  ///< tied to `target`: ends quietly once it is gone
    bool completeFired = false;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    int loops = 1;        ///< -1 endless
    float duration = 0;   ///< seconds per loop
    float delayLeft = 0;  ///< seconds before the first update
    double elapsed = 0;   ///< seconds played, every loop counted
    int completedLoops = 0;
    int increments = 0;  ///< cumulative loops applied to the plugin
    Ref<Object> target;
    Ref<SceneObject> targetObject;  ///< the target's scene object (itself, or a component's)
    std::unique_ptr<TweenPlugin> plugin;
    std::function<void()> onComplete, onStepComplete, onUpdate, onKill;

    // Sequences only.
    std::vector<Item> items;  ///< sorted by time, insertion order kept for equal times
    float lastAppendAt = 0;   ///< where Join puts the next tween
    float lastLocal = 0;      ///< last position within the loop, seconds
    int lastLoop = 0;
    uint32_t parent = kNoSlot;

    /// Seconds of all loops (one loop for endless tweens).
    float TotalDuration() const { return loops < 0 ? duration : duration * static_cast<float>(loops); }
};

}  // namespace tween_detail

class Tweens final : public FindableSystem<Tweens> {
public:
    Tweens() = default;
    ~Tweens() override = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    void FrameUpdate(float dt) override;

    /// Kills every tween tied to `target` (optionally completing each first). Returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    /// Kills every tween.
    void KillAll();
    /// Tweens made and not yet ended (sequences count once, their nested tweens not).
    int playing() const;

    // ---- used by the Tween and Sequence handles ------------------------------------------
    /// A new tween of `duration` seconds driven by `plugin`; it starts on the next update.
    uint32_t Make(std::unique_ptr<TweenPlugin> plugin, float duration);
    uint32_t MakeSequence();
    /// The generation of the tween now in `slot` (what a new handle records).
    uint32_t GenerationOf(uint32_t slot) const { return slot < slots_.size() ? slots_[slot]->generation : 0; }
    /// The live tween in `slot` of `generation`, or null.
    tween_detail::TweenCore* Find(uint32_t slot, uint32_t generation);
    const tween_detail::TweenCore* Find(uint32_t slot, uint32_t generation) const;
    /// Ends a tween where it stands, or first jumps to its end and completes it.
    void Kill(uint32_t slot, bool complete);
    /// Puts `child` into `sequence` at `at` seconds. False (with a warning) when it cannot.
    bool Nest(uint32_t sequence, uint32_t child, float at, bool append);
    /// Puts a callback into `sequence` at `at` seconds (or at its end with `append`).
    bool AddCallback(uint32_t sequence, float at, bool append, std::function<void()> fn);
    /// Lengthens `sequence` by `seconds` of nothing at its end.
    bool AddInterval(uint32_t sequence, float seconds);

private:
    using Core = tween_detail::TweenCore;
    bool Alive(uint32_t slot, uint32_t generation) const;
    /// The sequence in `slot` if it may still be built, else null after a warning.
    Core* Editable(uint32_t sequence, const char* what);
    void InsertItem(Core& s, Core::Item item);
    bool TargetGone(const Core& t) const;
    bool AnyTargetGone(const Core& t) const;
    /// Shows the tween at `pos` seconds of its whole timeline; true once it is complete.
    bool Render(uint32_t slot, double pos);
    bool RenderTweener(Core& t, double pos);
    bool RenderSequence(uint32_t slot, double pos);
    /// Moves a sequence within one loop from `from` to `to`, rendering the nested tweens and
    /// firing the callbacks on the way. False when a callback ended the sequence.
    bool Move(uint32_t slot, float from, float to, bool includeFrom);
    void Rewind(Core& s);
    void End(uint32_t slot, bool callbacks);
    void Release(uint32_t slot);
    void Compact();

    std::vector<std::unique_ptr<Core>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  ///< top-level tweens in the order made
    std::vector<uint32_t> dying_;   ///< scratch for Compact
    bool updating_ = false;
};
