#pragma once
// Base of the components that draw something with a material (mesh and sprite renderers).
// `sharedMaterial()` is the material as assigned, possibly shared with other renderers;
// `material()` gives this renderer a private copy on first use and returns it from then on,
// so changing it touches only this renderer.

#include <memory>

#include "platform/core/component.h"
#include "platform/render/material.h"

class Renderer : public Component {
public:
    /// Material assigned by data or code (may be shared; may be null: drawn plain white).
    std::shared_ptr<Material> materialAsset;

    /// The assigned material, shared with whoever else holds it; no copy is made.
    const std::shared_ptr<Material>& sharedMaterial() const { return instance_ ? instance_ : materialAsset; }
    /// Assigns a (shared) material and drops this renderer's private copy, if any.
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        materialAsset = std::move(m);
        instance_.reset();
    }
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    /// This renderer's own copy of its material, made on the first call.
    const std::shared_ptr<Material>& material();
    /// Whether material() has made a private copy.
    bool hasInstance() const { return instance_ != nullptr; }

    /// The material drawn: the private copy when there is one, else the assigned one.
    const Material* drawnMaterial() const { return instance_ ? instance_.get() : materialAsset.get(); }

    /// Registers the designer fields and operations (type_registry.h).
    static void Describe(TypeBuilder<Renderer>& type);

private:
    std::shared_ptr<Material> instance_;
};
