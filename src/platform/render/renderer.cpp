/*
 * Makes a renderer's private material on first request and exposes the assigned one as a designer
 * field.
 */
#include "platform/render/renderer.h"
#include "platform/core/type_registry.h"

const std::shared_ptr<Material>& Renderer::material() {
    if (!instance_)
        instance_ = materialAsset ? materialAsset->Clone() : std::make_shared<Material>("Default (Instance)");
    return instance_;
}

void Renderer::Describe(TypeBuilder<Renderer>& type) {
    // Binds the assigned material, so edits to a private copy do not reach this field.
    type.Field("material", &Renderer::materialAsset,
               "A material of materials.json by name, or {\"color\": …, \"emission\": …, \"transparent\": …}; null: "
               "plain white");
}
