// Known-good hashes of runs that must not move: small physics scenes stepped in this process,
// and the harness playing scripts through the real binary. Two runs of a changed build agree
// with each other, so only a stored hash notices a change that moves every trajectory.
// After a change meant to move them, `make golden` rewrites tests/golden/hashes.json; its
// diff goes in the same commit. The exact bits are hashed, unrounded: the dev, asan and tsan
// builds give the same ones (Bullet is the system's one library, and our code is built
// without fast-math or fused multiply-adds on this target).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/World.h"
#include "tests/scenarios/Sim.h"

namespace {

using engine::GameObject;
using engine::Vec3;

const std::string GOLDEN_DIR = SNAPROPE_GOLDEN_DIR;
const std::string GOLDEN_FILE = GOLDEN_DIR + "/hashes.json";
const char* const REFRESH =
    "If the change is meant to move it, refresh the file with `make golden` (or "
    "SNAPROPE_UPDATE_GOLDEN=1 ctest --preset dev -R '^Golden\\.') and commit "
    "tests/golden/hashes.json with the change.";

// FNV-1a over bytes, shown as 16 hex digits.
class Hash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    void Add(float f) { Add(&f, sizeof f); }  // the exact bits
    void Add(const std::string& s) { Add(s.data(), s.size()); }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    std::uint64_t value_ = 1469598103934665603ull;
};

bool Refreshing() {
    const char* flag = std::getenv("SNAPROPE_UPDATE_GOLDEN");
    return flag && *flag && std::string(flag) != "0";
}

nlohmann::json ReadGolden() {
    std::ifstream in(GOLDEN_FILE);
    nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    return file.is_object() ? file : nlohmann::json::object();
}

// Stores one hash. ctest runs each case in a process of its own, possibly at once: the
// folder's lock keeps their read-change-write turns apart.
void Record(const std::string& name, const std::string& hash) {
    const int dir = ::open(GOLDEN_DIR.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0) << "cannot open " << GOLDEN_DIR;
    ASSERT_EQ(::flock(dir, LOCK_EX), 0);
    nlohmann::json file = ReadGolden();
    file["about"] =
        "Known-good hashes of the runs in tests/scenarios/golden_test.cpp; "
        "`make golden` rewrites them.";
    file["hashes"][name] = hash;
    std::ofstream(GOLDEN_FILE, std::ios::trunc) << file.dump(2) << "\n";
    ::flock(dir, LOCK_UN);
    ::close(dir);
}

void ExpectKnownGood(const std::string& name, const std::string& hash) {
    if (Refreshing()) return Record(name, hash);
    const nlohmann::json hashes = ReadGolden().value("hashes", nlohmann::json::object());
    if (!hashes.contains(name)) {
        ADD_FAILURE() << "no known-good hash for '" << name << "' in " << GOLDEN_FILE << ". "
                      << REFRESH;
        return;
    }
    EXPECT_EQ(hash, hashes[name].get<std::string>())
        << "'" << name << "' no longer gives its known-good hash. " << REFRESH;
}

// --- physics: exact float bits of every pose, every 25 fixed ticks -------------------------

struct PhysicsRun {
    const char* name;
    std::function<void(engine::World&, std::vector<GameObject*>&)> build;
    int ticks;
};

GameObject& Body(engine::World& world, Vec3 at, std::vector<GameObject*>& bodies) {
    GameObject& o = world.CreateObject("body");
    o.transform().SetPosition(at);
    o.AddComponent<engine::Rigidbody>();
    bodies.push_back(&o);
    return o;
}

void Ground(engine::World& world) {
    GameObject& g = world.CreateObject("ground");
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<engine::BoxCollider>(Vec3{50, 1, 50});
}

// Boxes dropped in a loose pile, a ball thrown into it and a capsule tumbling off it.
void Pile(engine::World& world, std::vector<GameObject*>& bodies) {
    Ground(world);
    for (int i = 0; i < 8; ++i) {
        GameObject& box =
            Body(world,
                 {static_cast<float>(i % 3) * 0.7f - 0.7f, 0.6f + static_cast<float>(i / 3) * 1.1f,
                  0.1f * static_cast<float>(i)},
                 bodies);
        box.transform().SetEulerAngles({0, static_cast<float>(i) * 17.0f, 5.0f});
        box.AddComponent<engine::BoxCollider>();
    }
    GameObject& ball = Body(world, {-5, 1.5f, 0}, bodies);
    ball.AddComponent<engine::SphereCollider>(0.4f);
    ball.GetComponent<engine::Rigidbody>()->SetVelocity({9, 2, 0});
    GameObject& capsule = Body(world, {0.2f, 4.5f, 0.3f}, bodies);
    capsule.transform().SetEulerAngles({0, 0, 70});
    capsule.AddComponent<engine::CapsuleCollider>(0.25f, 1.2f);
}

// A ball on a spring rope and a three-link hinged chain swinging from the world.
void RopeAndChain(engine::World& world, std::vector<GameObject*>& bodies) {
    Ground(world);
    GameObject& ball = Body(world, {3, 3, 0}, bodies);
    ball.AddComponent<engine::SphereCollider>(0.3f);
    auto& rope = ball.AddComponent<engine::SpringJoint>();
    rope.SetConnectedAnchor({1, 5, 0});
    rope.SetMaxDistance(1.5f);
    GameObject* previous = nullptr;
    for (int i = 0; i < 3; ++i) {
        GameObject& link = Body(world, {-3, 5.0f - static_cast<float>(i), 0}, bodies);
        link.AddComponent<engine::CapsuleCollider>(0.15f, 1.0f);
        if (i == 0) link.GetComponent<engine::Rigidbody>()->SetVelocity({2, 0, 1});
        auto& hinge = link.AddComponent<engine::HingeJoint>();
        hinge.SetAnchor({0, 0.5f, 0});
        hinge.SetAxis({0, 0, 1});
        if (previous) hinge.SetConnectedBody(previous->GetComponent<engine::Rigidbody>());
        previous = &link;
    }
}

TEST(Golden, PhysicsRunsKeepTheirPosesBitForBit) {
    const PhysicsRun runs[] = {
        {"physics.pile", Pile, 250},
        {"physics.rope_and_chain", RopeAndChain, 250},
    };
    for (const PhysicsRun& run : runs) {
        SCOPED_TRACE(run.name);
        engine::World world;
        std::vector<GameObject*> bodies;
        run.build(world, bodies);
        Hash hash;
        for (int tick = 1; tick <= run.ticks; ++tick) {
            world.Tick(engine::PhysicsWorld::FIXED_STEP);
            if (tick % 25 != 0) continue;
            for (const GameObject* o : bodies) {
                const Vec3 p = o->transform().position();
                const engine::Quat q = o->transform().rotation();
                for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) hash.Add(f);
            }
        }
        ExpectKnownGood(run.name, hash.Hex());
    }
}

// --- the harness: every event line of a scripted run ------------------------------------------

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "object" probes of one object at each time: they print its pose's exact floats.
std::string Probes(const std::string& object, std::vector<double> times) {
    std::string lines;
    for (double t : times)
        lines += "{\"t\": " + std::to_string(t) + ", \"do\": \"object\", \"name\": \"" + object +
                 "\"}\n";
    return lines;
}

std::size_t CountProbes(const std::string& script) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = script.find("\"do\": \"object\"", at)) != std::string::npos;
         ++at)
        ++count;
    return count;
}

struct HarnessRun {
    const char* name;
    std::string script;  // script actions
    std::string prefs;   // a JSON object to seed the store with, or empty
    std::string seconds;
};

TEST(Golden, HarnessRunsKeepEveryEventLine) {
    const std::string assets = SNAPROPE_ASSETS_DIR;
    const HarnessRun runs[] = {
        // The demo: the rope flies at the coconut, which rests on the stool until pulled in,
        // and Level1 is won.
        {"sim.demo",
         ReadText(assets + "/demo/demo_script.jsonl") + Probes("RopeEnd", {5.8, 6.0, 6.3, 6.6}) +
             Probes("Coconut", {6.3}),
         "", "10"},
        // Level2: the rope's flight to the hunter, who is caught.
        {"sim.level2_catch", ReadText(GOLDEN_DIR + "/level2_catch.jsonl"), R"({"Level": 2})", "10"},
    };
    for (const HarnessRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string data = scenario::TempFolder("golden");
        std::vector<std::string> more = {"--script",
                                         scenario::WriteFile(data, "script.jsonl", run.script),
                                         "--seconds", run.seconds};
        if (!run.prefs.empty()) {
            more.push_back("--prefs");
            more.push_back(scenario::WriteFile(data, "prefs.json", run.prefs));
        }
        const scenario::SimRun sim = scenario::RunSnaprope(scenario::GameArgs(data, more));
        ASSERT_EQ(sim.exitCode, 0) << sim.err;
        ASSERT_EQ(sim.OfType("object").size(), CountProbes(run.script))
            << "every probe found its object";
        ASSERT_FALSE(scenario::SceneTimes(sim, "Win").empty()) << "the level is won";
        ASSERT_EQ(sim.OfType("final").size(), 1u);
        // The data folder differs per run; nothing else may.
        std::string out = sim.out;
        for (std::size_t at; (at = out.find(data)) != std::string::npos;)
            out.replace(at, data.size(), "DATA");
        Hash hash;
        hash.Add(out);
        ExpectKnownGood(run.name, hash.Hex());
    }
}

}  // namespace
