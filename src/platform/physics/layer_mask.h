#pragma once
// Sets of physics layers as bit masks (bit i = layer i), made from layer names.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/core/field_codec.h"

namespace LayerMask {
/// Every layer.
inline constexpr uint32_t kAll = 0xffffffffu;
/// Mask of the named layers of the current world; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
template <class... N>
uint32_t GetMask(N... names) {
    return GetMask({std::string_view(names)...});
}
/// Index of a named layer of the current world, or -1.
int NameToLayer(std::string_view name);
/// Name of a layer of the current world ("" when unnamed or out of range).
std::string_view LayerToName(int layer);
/// Whether `layer` is in `mask`.
inline constexpr bool Contains(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }
}  // namespace LayerMask

/// A set of physics layers as designers write it: a list of layer names or numbers
/// (["Grabable", 21]); names are those of the project's layer table.
struct LayerSet {
    /// Bit i set: layer i is in the set.
    uint32_t bits = 0;

    bool Contains(int layer) const { return LayerMask::Contains(bits, layer); }
    constexpr bool operator==(const LayerSet&) const = default;
};

template <>
struct FieldCodec<LayerSet> {
    static constexpr const char* kType = "list of layers";
    /// Refuses an unknown name or a number outside 0..31, at its place in the list.
    static bool Read(LayerSet& v, const Json& j, LoadContext& c);
    /// The layers in order, by name where they have one.
    static Json Write(const LayerSet& v);
};
