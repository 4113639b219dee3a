/*
 * Looks up layer names in the current world and converts layer sets to and from JSON. With no
 * current world, names resolve to nothing: masks come out empty, reading a name fails and writing
 * falls back to numbers.
 */
#include "platform/physics/layer_mask.h"

#include "platform/core/world.h"

namespace LayerMask {
uint32_t GetMask(std::initializer_list<std::string_view> names) {
    World* w = World::CurrentOrNull();
    if (!w) return 0;
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = w->NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

int NameToLayer(std::string_view name) {
    World* w = World::CurrentOrNull();
    return w ? w->NameToLayer(name) : -1;
}

std::string_view LayerToName(int layer) {
    World* w = World::CurrentOrNull();
    if (!w || layer < 0 || layer >= 32) return {};
    return w->layerNames()[static_cast<size_t>(layer)];
}
}  // namespace LayerMask

// Goes on after a bad entry so that each one is reported, and collects into a local set so that v
// stays untouched on failure. If "Grabable" were layer 8, ["Grabable", 21] would give bits 8 and
// 21, or 2097408.
bool FieldCodec<LayerSet>::Read(LayerSet& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) {
        c.Error("expected a list of layer names or numbers 0..31");
        return false;
    }
    LayerSet read;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathPart at(c, JsonIndex(i));
        const Json& e = j[i];
        int layer = -1;
        if (e.is_string()) {
            layer = LayerMask::NameToLayer(e.get<std::string>());
            // The range is checked at 64 bits before narrowing, since 4294967297 could otherwise
            // turn into layer 1.
            if (layer < 0) c.Error("no layer named \"" + e.get<std::string>() + "\"");
        } else if (e.is_number_integer() && e.get<int64_t>() >= 0 && e.get<int64_t>() < 32) {
            layer = static_cast<int>(e.get<int64_t>());
        } else {
            c.Error("expected a layer name or a layer number 0..31");
        }
        if (layer < 0) ok = false;
        else read.bits |= 1u << layer;
    }
    if (ok) v = read;
    return ok;
}

// Unnamed layers are written as numbers, which Read accepts too, so no member of the set is
// dropped.
Json FieldCodec<LayerSet>::Write(const LayerSet& v) {
    Json out = Json::array();
    for (int layer = 0; layer < 32; ++layer) {
        if (!v.Contains(layer)) continue;
        std::string_view name = LayerMask::LayerToName(layer);
        if (name.empty()) out.push_back(layer);
        else out.push_back(std::string(name));
    }
    return out;
}
