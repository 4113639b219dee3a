#pragma once
// The characters on the real level 1, started from its loading scene: the player, the enemies
// of its boards, the trace of the run, and the means to set up one situation (an enemy put
// somewhere, a probe to grab, the boards kept still).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters/enemy.h"
#include "characters/enemy_controller.h"
#include "characters/grabable.h"
#include "characters/player.h"
#include "flow/board.h"
#include "flow/level.h"
#include "flow/level_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "state_printer.h"
#include "support/level_play.h"
#include "support/test_dir.h"

/// A grabbable that only notes what is done to it: a box on the "Grabable" layer.
class ProbeGrabable final : public Grabable {
public:
    std::vector<std::string> calls;
    Vec3 released{};
    SceneObject* point = nullptr;

    void Awake() override { rb = GetComponent<Rigidbody>(); }
    void AttachTo(SceneObject* p) override {
        calls.emplace_back("AttachTo");
        point = p;
    }
    void Release(Vec3 direction) override {
        calls.emplace_back("Release");
        released = direction;
        point = nullptr;
    }
    void ApplyExplosion(Vec3, float, float) override { calls.emplace_back("ApplyExplosion"); }
    void Drop() override {
        calls.emplace_back("Drop");
        point = nullptr;
    }
};

class FightTest : public ::testing::Test {
protected:
    using State = Character::State;
    using json = nlohmann::json;

    TestDir dir;
    std::unique_ptr<LevelPlay> play;
    std::string tracePath;

    /// Level 1 from its loading scene, traced into the test's folder.
    void Begin(LevelPlay::Options options = {}) {
        if (options.trace.empty()) options.trace = tracePath = dir.File("trace.jsonl");
        else tracePath = options.trace;
        play = std::make_unique<LevelPlay>(std::move(options));
        std::string error;
        ASSERT_TRUE(play->Start(error)) << error;
    }
    /// Begin, tap the start control, keep every enemy of the level standing where it is, and
    /// play on until a second of game time has passed (the grab search waits its cool-down
    /// from the start of the run).
    void BeginStill(LevelPlay::Options options = {}) {
        Begin(std::move(options));
        play->TapToStart();
        {
            World::Scope scope(play->world());
            for (Enemy* e : AllEnemies()) e->ToggleWalk(false);
        }
        Until([&] { return Now() >= 1; }, 120);
    }
    /// Game time, seconds.
    float Now() { return static_cast<float>(play->world().time().time); }

    Player& player() { return *play->world().FindFirst<Player>(); }
    Level& level() { return *LevelManager::Instance->currentLevel; }
    Board& board(size_t i) { return *level().boards.at(i); }
    std::vector<Enemy*> Enemies(size_t b) {
        std::vector<Enemy*> out;
        for (auto& e : board(b).enemies)
            if (auto* enemy = dynamic_cast<Enemy*>(e.get())) out.push_back(enemy);
        return out;
    }
    std::vector<Enemy*> AllEnemies() {
        std::vector<Enemy*> out;
        play->world().FindAll(out);
        return out;
    }
    Enemy* Nearest(const std::vector<Enemy*>& enemies) {
        Enemy* best = nullptr;
        for (Enemy* e : enemies)
            if (!best || Vec3::Distance(e->transform().position(), play->RootPosition()) <
                             Vec3::Distance(best->transform().position(), play->RootPosition()))
                best = e;
        return best;
    }
    /// The z of the first board's open edge: the front of its floor, towards the camera.
    float OpenEdgeZ() {
        float z = 1e9f;
        std::vector<BoxCollider*> boxes;
        board(0).object().GetComponentsInChildren<BoxCollider>(boxes);
        for (BoxCollider* c : boxes)
            if (c->object().parentObject() && c->object().parentObject()->name() == "Floor")
                z = std::min(z, c->transform().position().z - c->size.z / 2);
        return z;
    }

    /// The z of the first board's back: the far end of its floor.
    float BackZ() {
        float z = -1e9f;
        std::vector<BoxCollider*> boxes;
        board(0).object().GetComponentsInChildren<BoxCollider>(boxes);
        for (BoxCollider* c : boxes)
            if (c->object().parentObject() && c->object().parentObject()->name() == "Floor")
                z = std::max(z, c->transform().position().z + c->size.z / 2);
        return z;
    }

    /// Where the player's grab search looks: its centre, ahead of the character.
    Vec3 GrabCentre() {
        return player().transform().position() + play->root().transform().forward() * player().searchDistance();
    }
    /// A probe box on the "Grabable" layer at `at`, with a kinematic body.
    ProbeGrabable* Probe(Vec3 at, const std::string& name = "Probe") {
        World::Scope scope(play->world());
        SceneObject* o = play->world().CreateObject(name);
        o->SetLayer(kGrabableLayer);
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o->AddComponent<ProbeGrabable>();
    }
    /// Puts an enemy's walking root (and so the enemy) at `feet`, facing `heading` degrees.
    void Place(Enemy& e, Vec3 feet, float heading) {
        World::Scope scope(play->world());
        Transform& root = e.walker()->transform();
        const Vec3 p = feet + Vec3{0, e.standHeight, 0};
        const Quat q = Quat::Euler(0, heading, 0);
        root.SetPositionAndRotation(p, q);
        // The walking root's own step of this frame is queued for the physics: replace it.
        if (Rigidbody* body = root.object().GetComponent<Rigidbody>()) {
            body->MovePosition(p);
            body->MoveRotation(q);
        }
    }
    /// Walks away from the nearest enemy of the first board for a moment and stops: the
    /// character shows it its back.
    void TurnYourBack() {
        const std::vector<Enemy*> enemies = Enemies(0);
        play->Press(LevelPlay::kStickCentre);
        play->Frame();
        const Vec3 away = play->RootPosition() * 2 - Nearest(enemies)->transform().position();
        for (int f = 0; f < 12; ++f) {
            play->Steer({away.x, play->RootPosition().y, away.z});
            play->Frame();
        }
        play->Release();
        play->Frame();
    }
    /// Frames until one of `enemies` grabs the player, at most `limit`; that enemy, or null.
    Enemy* UntilGrabbedByOneOf(const std::vector<Enemy*>& enemies, int limit = 900) {
        for (int f = 0; f < limit; ++f) {
            play->Frame();
            for (Enemy* e : enemies)
                if (e->grabbedObject.get() == &player()) return e;
        }
        return nullptr;
    }
    /// Frames until `done` holds, at most `limit`; whether it held.
    template <class F>
    bool Until(F done, int limit) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return true;
            play->Frame();
        }
        return done();
    }

    std::vector<json> Trace() {
        std::vector<json> events;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(json::parse(line));
        return events;
    }
    std::vector<json> Trace(const std::string& type) {
        std::vector<json> out;
        for (json& e : Trace())
            if (e.value("type", "") == type) out.push_back(std::move(e));
        return out;
    }
};
