#pragma once
// Materials: named colour properties ("_BaseColor", "_EmissionColor"; values above 1 allowed
// for emission) and whether the surface is alpha blended. A material is shared by every
// renderer that holds it, so recolouring a shared material recolours all of them; a renderer
// can also make a private copy of its own (Renderer::material()).
//
// Designer fields of type std::shared_ptr<Material> read a name from the material library
// ("walls") or an inline material ({"color": [...], "emission": [...], "transparent": true}).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "anim/base/rgba.h"
#include "platform/core/type_registry.h"

class Material {
public:
    static constexpr const char* kBaseColor = "_BaseColor";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    explicit Material(std::string name = "Material", Rgba baseColor = Rgba::White(), bool transparent = false);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    /// Unique per material for the run.
    uint64_t id() const { return id_; }

    /// A colour property; unknown names read transparent black.
    Rgba GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Rgba c);
    bool HasProperty(std::string_view property) const;
    /// The base colour ("_BaseColor").
    Rgba color() const { return base_; }
    void SetColor(Rgba c) { base_ = c; }
    /// The emission colour ("_EmissionColor"), added after lighting.
    Rgba emission() const { return emission_; }

    /// Drawn alpha blended after the opaque surfaces, back to front. A base alpha below 1 is
    /// drawn blended too, so that fading an opaque material shows.
    bool transparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }
    bool drawsBlended() const { return transparent_ || base_.a < 0.999f; }

    /// A copy with its own properties, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

private:
    std::string name_;
    uint64_t id_;
    Rgba base_ = Rgba::White();
    Rgba emission_ = Rgba::Black();
    std::map<std::string, Rgba, std::less<>> extra_;  // other colour properties
    bool transparent_ = false;
};

/// A name, resolved in the material library, or an inline material description.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr const char* kType = "material";
    static bool Read(std::shared_ptr<Material>& v, const Json& j, LoadContext& c);
    static Json Write(const std::shared_ptr<Material>& v) { return v ? Json(v->name()) : Json(nullptr); }
};
