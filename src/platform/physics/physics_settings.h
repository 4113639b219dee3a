#pragma once
// The project's physics settings: layer names and the layer collision table, read from
// assets/physics.json at start and applied to a world and its physics.
//
//   {"layers": {"0": "Default", "20": "Grabable", ...},
//    "ignore": [["Transit", "Default"], ...]}      // pairs that do not collide
//
// Layer 20 must be named "Grabable" (the game makes objects grabbable by putting them on 20
// and finds them by that name); "Controller" and "Level" must exist.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class PhysicsWorld;
class World;

struct PhysicsSettings {
    /// Layer names 0..31 ("" where unnamed).
    std::array<std::string, 32> layerNames;
    /// Bit mask per layer of the layers it collides with (symmetric).
    std::array<uint32_t, 32> collisionMasks;

    PhysicsSettings() { collisionMasks.fill(0xffffffffu); }

    /// Reads a settings file. On failure returns false with `error` naming the file, the JSON
    /// path and the fault; `out` is left untouched.
    static bool Load(const std::string& path, PhysicsSettings& out, std::string& error);
    /// Reads settings from parsed JSON; `file` names the source in messages.
    static bool Parse(const nlohmann::json& j, std::string_view file, PhysicsSettings& out, std::string& error);
    /// Gives the world its layer names and the physics (when given) its collision table.
    void Apply(World& world, PhysicsWorld* physics) const;
    /// Whether layers a and b collide.
    bool Collide(int a, int b) const { return (collisionMasks[static_cast<size_t>(a)] >> b) & 1u; }
};
