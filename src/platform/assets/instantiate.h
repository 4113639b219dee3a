#pragma once
// Spawning copies of templates at run time (coins, boards, floating texts). A copy is built
// whole before any of its components wakes (Awake, OnEnable, in tree order, parents first),
// with its references resolved; a template with bad data spawns nothing and logs why.
//
// The copy joins the world's active scene, or its parent's scene when it is given one, and
// goes with it. Spawning from inside another open batch (a load in progress) joins that batch;
// a failure then aborts that batch too.

#include <string>
#include <vector>

#include "anim/base/quat.h"
#include "anim/base/vec.h"
#include "platform/assets/template.h"

class SceneObject;
class World;

/// A copy at the template's own position and rotation, at the root of the active scene.
SceneObject* Instantiate(const TemplateRef& t);
SceneObject* Instantiate(const Template& t);
/// A copy under `parent`, keeping the template root's local position, rotation and scale.
SceneObject* Instantiate(const TemplateRef& t, SceneObject* parent);
SceneObject* Instantiate(const Template& t, SceneObject* parent);
/// A copy at world `position` (metres) and `rotation`, optionally under `parent`.
SceneObject* Instantiate(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

/// As Instantiate, for copies made and gone by the dozen (coins): a copy of `t` recycled
/// earlier (World::Recycle) is taken again when there is one, as a new copy would be; a new
/// copy can be recycled in turn. A copy that is done goes with World::Recycle.
SceneObject* InstantiateReusable(const TemplateRef& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

/// A world placement for a spawned copy.
struct SpawnPose {
    /// World position in metres.
    Vec3 position;
    /// World rotation.
    Quat rotation;
};
/// The general form: into `world`, placed at the world pose when `pose` is set. Returns null
/// when the template cannot be built, with the problems ("file: $.path: what") appended to
/// `errors`, or logged as warnings when `errors` is null; nothing of it stays in the world.
SceneObject* InstantiateInto(World& world, const Template& t, SceneObject* parent, const SpawnPose* pose,
                             std::vector<std::string>* errors = nullptr);
