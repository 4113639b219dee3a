/*
 * Enters eight drawing types in the shared type registry, each under a string spelled like its
 * class, so this has to run before those names can be looked up there.
 */
#include "platform/render/render_components.h"

#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

void RegisterRenderComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    // The string is the key that data uses, so changing one breaks data holding it.
    r.Register<MeshPart>("MeshPart");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<Animator>("Animator");
    r.Register<BlobShadow>("BlobShadow");
}
