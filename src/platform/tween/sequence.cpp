/*
 * Builder calls check that the sequence is live, pass its slot to the tween system and return the
 * same handle either way, so a chain on an empty or ended sequence runs through without effect.
 */
#include "platform/tween/sequence.h"

#include "platform/core/log.h"

Sequence Sequence::Create() {
    World* world = World::CurrentOrNull();
    return world ? Create(*world) : Sequence{};
}

Sequence Sequence::Create(World& world) {
    Tweens* sys = world.Get<Tweens>();
    if (!sys) {
        Log::Warning("Sequence: the current world has no tween system; the sequence does nothing");
        return {};
    }
    return Sequence(sys, sys->MakeSequence());
}

// A dead sequence is refused silently, a dead or foreign tween with a warning. Slots are handed to
// sys_, so one from another system could name the wrong tween there.
bool Sequence::Owns(const Tween& t) const {
    if (!core()) return false;
    if (!t.IsActive() || t.sys_ != sys_) {
        Log::Warning("Sequence: the tween to add has ended or belongs to another world");
        return false;
    }
    return true;
}

Sequence& Sequence::Append(const Tween& t) {
    if (Owns(t)) sys_->Nest(slot_, t.slot_, 0, true);
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    // Owns has already found core() non-null, so reading lastAppendAt needs no check of its own.
    if (Owns(t)) sys_->Nest(slot_, t.slot_, core()->lastAppendAt, false);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    if (Owns(t)) sys_->Nest(slot_, t.slot_, at, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core()) sys_->AddInterval(slot_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (core()) sys_->AddCallback(slot_, 0, true, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (core()) sys_->AddCallback(slot_, at, false, std::move(fn));
    return *this;
}
