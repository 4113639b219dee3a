#pragma once
// Everything a character can pick up, carry and throw: the characters themselves and the
// props. A carrier attaches it to its hand point, a throw releases it with an impulse, a fall
// drops it, a blast acts on it in each kind's own way, and the psychic power moves it through
// `psychicAttachPoint`.
//
// Every collider on the physics layer named "Grabable" (layer 20) carries a Grabable on its own
// scene object: the searches for grabbables find the layer by name and look the Grabable up
// there. Layer 21 is for bodies in transit (travelling to a hand, or just thrown).

#include <string>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

class Collider;
class Rigidbody;

/// The layer of a grabbable that is free to be grabbed.
inline constexpr int kGrabableLayer = 20;
/// The layer of what is in transit.
inline constexpr int kTransitLayer = 21;
/// The name every grabbable search selects the layer by.
inline constexpr const char* kGrabableLayerName = "Grabable";

class Grabable : public Component {
public:
    /// Impulse given per unit of throw direction when the object is released, N·s (designer-set).
    float throwForce = 10;
    /// While set, the object follows this point (the psychic power sets and clears it).
    Ref<SceneObject> psychicAttachPoint;

    /// Stops being simulated, travels to `playerAttachPoint` and follows it every frame until
    /// released or dropped.
    virtual void AttachTo(SceneObject* playerAttachPoint) = 0;
    /// Stops following, becomes simulated and receives the impulse `throwForce` × `throwDirection`.
    virtual void Release(Vec3 throwDirection) = 0;
    /// Reacts to a blast centred at `explostionPosition` (metres).
    virtual void ApplyExplosion(Vec3 explostionPosition, float explosionForce, float explosionRadius) = 0;
    /// Stops following and becomes simulated, with no impulse.
    virtual void Drop() = 0;

    /// The object's own rigid body.
    Rigidbody* body() const { return rb.get(); }

    /// The fields every grabbable has, for the subclasses' descriptions (type_registry.h).
    static void Describe(TypeBuilder<Grabable>& type);

protected:
    /// Follows `psychicAttachPoint` when it is set: a kinematic move to its world position and
    /// rotation, effective at the next physics step.
    void SetPsychicTransform();
    /// Moves `body` kinematically to `p` (and turns it to `q`) at once and for the physics.
    static void PlaceKinematic(Rigidbody& body, Vec3 p, Quat q);
    static void PlaceKinematic(Rigidbody& body, Vec3 p);

    /// The object's own rigid body; each subclass fills it.
    Ref<Rigidbody> rb;
};

/// The grabbable of a collider found on the "Grabable" layer: the one on the collider's own
/// object, or null.
Grabable* GrabableOf(const SceneObject& colliderObject);
/// Every grabbable with a collider on the "Grabable" layer within `radius` of `centre` reacts to
/// a blast there, in the order found. `found` is the caller's reused query buffer.
void BlastGrabables(Vec3 centre, float radius, float explosionForce, float explosionRadius,
                    std::vector<Collider*>& found);
/// Who a grabbable is in traces: a character's trace name, else its object's name.
std::string NameOf(const Grabable& g);
/// The mask of the layer named "Grabable" in the current world (0 when the project has none).
uint32_t GrabableMask();
