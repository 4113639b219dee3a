#pragma once
// The flow fixture's game (main scene with its managers, HUD and camera, small levels) with
// the props registered, physics for the coins, and what the coin flight needs on the HUD: a
// flying coin template and a coin icon to fly to.

#include "flow_fixture.h"

#include <cmath>
#include <memory>

#include "platform/assets/instantiate.h"
#include "platform/assets/template.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/rect_transform.h"
#include "props/props_components.h"

/// A velocity whose squared length, as the game computes it in floats, is exactly `sqr`: for
/// thresholds on squared speeds, tested at the threshold itself.
inline Vec3 VelocityWithSqr(float sqr) {
    for (float y : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        float up = std::sqrt(sqr - y * y), down = up;
        for (int i = 0; i < 256; ++i, up = std::nextafter(up, 1e9f), down = std::nextafter(down, 0.0f))
            for (float x : {up, down})
                if (Vec3{x, y, 0}.SqrLength() == sqr) return {x, y, 0};
    }
    ADD_FAILURE() << "no float velocity squares to exactly " << sqr;
    return {};
}

class PropsTest : public FlowTest {
protected:
    std::unique_ptr<PhysicsWorld> physics;

    PropsTest() {
        RegisterPropsComponents();
        physics = std::make_unique<PhysicsWorld>(world);
    }
    /// A template made from JSON on the spot, as a designer would write the file.
    TemplateRef TemplateOf(const std::string& name, nlohmann::json root) {
        auto json = std::make_shared<nlohmann::json>(nlohmann::json{{"root", std::move(root)}});
        return TemplateRef{name, std::make_shared<Template>(assets, name, "<test " + name + ">", json)};
    }
    /// A physical coin: a small body that cashes in.
    TemplateRef CoinTemplate() {
        return TemplateOf("templates/test_coin", {{"name", "Coin"},
                                                  {"components",
                                                   {{{"type", "BoxCollider"}, {"size", {0.4, 0.08, 0.4}}},
                                                    {{"type", "Rigidbody"}, {"mass", 0.1}},
                                                    {{"type", "Coin"}}}}});
    }
    /// The main scene, with a flying coin template and a coin icon at (900, 1700) on the HUD.
    void LoadMainForCoins() {
        LoadMain();
        UIManager& hud = Hud();
        hud.coinParticleToSpawn = TemplateOf(
            "templates/test_coin_particle",
            {{"name", "CoinParticle"},
             {"components", {{{"type", "RectTransform"}, {"sizeDelta", {90, 90}}}, {{"type", "CoinParticle"}}}}});
        SceneObject* icon = world.CreateObject("CoinIcon", &hud.object());
        icon->transform.SetPosition({900, 1700, 0});
        hud.coinIcon = icon;
    }
    /// A collider on `o` (the trigger reports colliders).
    Collider& ColliderOn(SceneObject& o) {
        if (Collider* c = o.GetComponent<Collider>()) return *c;
        return *o.AddComponent<BoxCollider>();
    }
    double Now() const { return world.time().time; }
    /// Game time of a trace line.
    static double TimeOf(const nlohmann::json& line) { return line.value("time", -1.0); }
};
