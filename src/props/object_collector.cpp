/*
 * Deletes objects as they enter the trigger, filtered by the layer of the object that holds the
 * collider.
 */
#include "props/object_collector.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

void ObjectCollector::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    // An empty mask matches nothing, so by default the volume lets everything through.
    if (!objectsToDestroyMask.Contains(o.layer())) return;
    // Traced before the deletion, while the object's name and layer can still be read.
    world().TraceEvent("collector_deleted",
                       {{"collector", object().name()}, {"object", o.name()}, {"layer", o.layer()}});
    world().Destroy(&o);
}

void ObjectCollector::Describe(TypeBuilder<ObjectCollector>& type) {
    type.Doc(
            "A trigger volume that deletes every object of the chosen layers that enters it (the object carrying the "
            "collider, not its root)")
        .Field("objectsToDestroyMask", &ObjectCollector::objectsToDestroyMask,
               "Layers whose objects are deleted, by name or number");
}
