#pragma once
// Sets of physics layers as bit masks (bit i = layer i), made from layer names.

#include <cstdint>
#include <initializer_list>
#include <string_view>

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
