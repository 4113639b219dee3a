#pragma once
// The psychic field around the player's character, switched on by the psychic bonus. While
// the finger is on the screen the field is open: everything grabbable that comes inside its
// trigger volume is lifted (to at least 1.3 m), floats with the character and bobs gently.
// When the finger lifts, the field bursts with a shock-wave ring and every held object is
// flung straight away from the character.
//
// The component sits on a child of the player's character, inactive until the bonus. Each
// capture is traced ("psychic_capture"), as are the field opening and the send-off
// ("psychic_open", "psychic_burst").

#include <cstdint>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/sequence.h"

class Collider;
class Grabable;
class Renderer;
class SpriteRenderer;

/// Where a held object is sent: straight away from the field's centre, unit length; none
/// (zero) when the object is within 0.00001 m of the centre.
Vec3 SendOffDirection(Vec3 object, Vec3 centre);

class PsychicPower final : public Component {
public:
    /// Strength factor of the fling: multiplies the unit direction handed to Release.
    float sendForce = 2;
    /// The field's visible shape: its transform is scaled, its shared material's alpha faded.
    Ref<Renderer> renderer;
    /// The shock-wave ring shown when the field bursts.
    Ref<SpriteRenderer> onde;
    /// The capture volume, a trigger; on only while the finger is down.
    Ref<Collider> collider;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    /// The objects held, in capture order.
    const std::vector<Ref<Grabable>>& held() const { return grabbedObjects; }
    /// One floating point per held object.
    const std::vector<Ref<SceneObject>>& points() const { return attachPoints; }
    /// The field is open (capturing).
    bool isOpen() const { return open_; }

    /// Needs its renderer, ring and trigger volume.
    bool Validate(std::string& error) const override;
    static void Describe(TypeBuilder<PsychicPower>& type);

private:
    void OnGameStarted();
    void OpenAnimation();
    /// The open (true) or burst animation, and the capture volume and ring to match.
    void Animate(bool opening);
    void Burst();
    void ReleaseObjects();
    void FadeField(Sequence& s, float alpha, float duration);

    std::vector<Ref<Grabable>> grabbedObjects;
    std::vector<Ref<SceneObject>> attachPoints;
    Sequence animateSequence;
    uint64_t startedToken_ = 0;
    bool open_ = false;
};
