#pragma once
// The shared materials of a world, by name, read from the project's data (assets/materials.json):
//   {"walls": {"color": "#6E7B8B", "emission": [0, 0, 0], "transparent": false}, ...}
// Every renderer of the world that names "walls" holds the same material, so a level recolours
// its walls once; another world has materials of its own. Colours are [r, g, b], [r, g, b, a]
// (0..1, above 1 allowed) or "#RRGGBB[AA]".
//
// Designer data read into a world resolves names in the library added to it
// (`world.Get<MaterialLibrary>()`).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/render/material.h"

class MaterialLibrary final : public FindableSystem<MaterialLibrary> {
public:
    /// Adds every material of a JSON object; on any error nothing is added and `error` names
    /// the source and the entry.
    bool Load(const nlohmann::json& j, std::string_view source, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    /// Adds or replaces one material under its name.
    void Add(std::shared_ptr<Material> m);
    /// The shared material of that name, or null.
    std::shared_ptr<Material> Find(std::string_view name) const;
    void Clear() { materials_.clear(); }
    size_t size() const { return materials_.size(); }

    /// One material from its JSON description; null with `error` set when malformed.
    static std::shared_ptr<Material> ParseMaterial(std::string_view name, const nlohmann::json& j, std::string& error);
    /// A colour from [r, g, b(, a)] (finite, no channel below 0) or "#RRGGBB[AA]"; false when malformed.
    static bool ParseColor(const nlohmann::json& j, Rgba& out);

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};
