/*
 * Turns a JSON description of layers into a table of names and one collision mask per layer, then
 * hands both to a world. Loading reads the file and passes the result to the parser, which stops
 * at the first fault and reports where it is. Names are read before the ignored pairs, because a
 * pair may refer to a layer by name. Applying is a separate step and can be done without a physics
 * world, in which case only the names are set.
 */
#include "platform/physics/physics_settings.h"

#include <fmt/format.h>

#include "platform/core/json_file.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace {
// Accepts a layer number or a name and gives -1 for anything else. An empty string is refused
// before the comparison, since it would match the first unnamed layer.
int LayerIndex(const nlohmann::json& v, const std::array<std::string, 32>& names) {
    if (v.is_number_integer()) {
        int i = v.get<int>();
        return (i >= 0 && i < 32) ? i : -1;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (int i = 0; i < 32; ++i)
            if (!s.empty() && names[static_cast<size_t>(i)] == s) return i;
    }
    return -1;
}
}  // namespace

bool PhysicsSettings::Parse(const nlohmann::json& j, std::string_view file, PhysicsSettings& out, std::string& error) {
    auto fail = [&](std::string_view path, std::string_view what) {
        error = fmt::format("{}: {}: {}", file, path, what);
        return false;
    };
    if (!j.is_object()) return fail("$", "expected an object with \"layers\" and \"ignore\"");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignore")
            return fail("$." + it.key(), "unknown setting (expected \"layers\" or \"ignore\")");
    // Everything is gathered in this local and copied out after the last check, which is how a
    // failed parse leaves the caller's settings alone.
    PhysicsSettings s;
    if (!j.contains("layers") || !j["layers"].is_object())
        return fail("$.layers", "expected an object of layer numbers to names");
    for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
        std::string path = "$.layers." + it.key();
        size_t used = 0;
        int index = -1;
        try {
            index = std::stoi(it.key(), &used);
        } catch (...) {
            index = -1;
        }
        // Comparing the length catches trailing characters: "3abc" converts to 3 but uses only 1
        // of its 4 characters. A key that is no number at all arrives here as -1.
        if (used != it.key().size() || index < 0 || index > 31) return fail(path, "a layer number is 0..31");
        if (!it.value().is_string() || it.value().get<std::string>().empty())
            return fail(path, "expected a layer name");
        std::string name = it.value().get<std::string>();
        // Names must be unique, as LayerIndex returns the first match.
        for (int k = 0; k < 32; ++k)
            if (s.layerNames[static_cast<size_t>(k)] == name)
                return fail(path, fmt::format("the name \"{}\" is already layer {}", name, k));
        s.layerNames[static_cast<size_t>(index)] = name;
    }
    if (s.layerNames[20] != "Grabable")
        return fail("$.layers.20",
                    "layer 20 must be named \"Grabable\" (objects become grabbable by moving to layer 20)");
    for (const char* needed : {"Controller", "Level"}) {
        bool found = false;
        for (auto& n : s.layerNames) found = found || n == needed;
        if (!found) return fail("$.layers", fmt::format("no layer is named \"{}\"", needed));
    }
    if (j.contains("ignore")) {
        const auto& ig = j["ignore"];
        if (!ig.is_array()) return fail("$.ignore", "expected a list of [layer, layer] pairs");
        for (size_t i = 0; i < ig.size(); ++i) {
            std::string path = fmt::format("$.ignore[{}]", i);
            if (!ig[i].is_array() || ig[i].size() != 2) return fail(path, "expected [layer, layer]");
            // A number is accepted here even if that layer has no name; a name must be one of
            // those read above.
            int a = LayerIndex(ig[i][0], s.layerNames), b = LayerIndex(ig[i][1], s.layerNames);
            if (a < 0) return fail(path + "[0]", "unknown layer " + ig[i][0].dump());
            if (b < 0) return fail(path + "[1]", "unknown layer " + ig[i][1].dump());
            // Clearing both directions keeps the table symmetric: [3, 5] clears bit 5 of mask 3
            // and bit 3 of mask 5. A pair listed twice changes nothing more, and [3, 3] stops a
            // layer from colliding with itself.
            s.collisionMasks[static_cast<size_t>(a)] &= ~(1u << b);
            s.collisionMasks[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    out = s;
    return true;
}

bool PhysicsSettings::Load(const std::string& path, PhysicsSettings& out, std::string& error) {
    nlohmann::json j;
    if (std::string why; !JsonFile::Read(path, j, why)) {
        error = path + ": " + why;
        return false;
    }
    return Parse(j, path, out, error);
}

void PhysicsSettings::Apply(World& world, PhysicsWorld* physics) const {
    world.SetLayerNames(layerNames);
    if (!physics) return;
    // Starting at a visits each unordered pair once, the layer with itself included, which makes
    // 528 calls. Colliding pairs are set too, so the whole table replaces what the physics had
    // before.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) physics->SetLayersCollide(a, b, Collide(a, b));
}
