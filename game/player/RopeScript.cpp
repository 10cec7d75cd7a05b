/*
 * Flies a hook to its destination one step a frame and strings hinge-jointed nodes between it and
 * the throwing hand. Start makes the hook the first entry of the chain, and Update depends on
 * that: the newest entry is both where the gap is measured from and what the following node hangs
 * on. While flying, Update adds links singly; on arrival CompleteChain closes what is left of the
 * gap and ties the end to the hero. The line is redrawn after either step, so it keeps following
 * the nodes.
 */
#include "game/player/RopeScript.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/base/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// The hook has arrived once it is this close (squared) to its destination.
constexpr float ARRIVED_SQUARED = 9.99999944e-11f;
// A gap shorter than this has no direction.
constexpr float MIN_GAP = 0.00001f;
}  // namespace

void RopeScript::DeclareType(engine::ComponentType& t) {
    t.SetName("RopeScript");
    t.AddField("destiny", &RopeScript::destiny);
    t.AddField("speed", &RopeScript::speed);
    t.AddField("distance", &RopeScript::distance);
    t.AddField("nodePrefab", &RopeScript::nodePrefab);
    t.AddField("player", &RopeScript::player);
    t.AddField("pointThrow", &RopeScript::pointThrow);
    t.AddField("lastNode", &RopeScript::lastNode);
    t.AddField("lr", &RopeScript::lr);
    t.AddField("Nodes", &RopeScript::Nodes);
}

void RopeScript::Start() {
    lr = gameObject().GetComponent<engine::LineRenderer>();
    player = world().FindWithTag("Player");
    // Without a hero the chain is still paid out and drawn; only the last join in CompleteChain is
    // skipped.
    if (!player)
        engine::Log::Error("RopeScript", "'" + gameObject().name() +
                                             "': no object tagged \"Player\" to hang the chain on");
    lastNode = &gameObject();
    Nodes.push_back(lastNode);
}

void RopeScript::Update() {
    engine::Transform& hook = transform();
    hook.SetPosition(engine::MoveTowards(hook.position(), destiny, speed));
    const engine::Vec3 toGo = destiny - hook.position();
    if (glm::dot(toGo, toGo) >= ARRIVED_SQUARED) {
        // At most one node a frame while the hook flies.
        if (GapToHand() > distance && CanPayOut()) CreateNode();
    } else if (!done) {
        done = true;
        CompleteChain();
    }
    RenderLine();
}

// With a gap of 7 and a distance of 2, three nodes go in, leaving gaps of 5, 3 and 1, where the
// loop ends. If no node can be made, the newest entry, which may be the hook itself, is still
// joined to the hero.
void RopeScript::CompleteChain() {
    if (CanPayOut()) {
        // Stops if a node cannot be made or no longer shortens the gap (spacing lost in the
        // positions' precision), so a bad template or spacing never hangs the frame.
        for (float gap = GapToHand(); gap > distance;) {
            // Nodes includes the hook, so 512 entries mean 511 made nodes, those laid in flight
            // among them.
            if (Nodes.size() >= MAX_NODES) {
                engine::Log::Error("RopeScript",
                                   "'" + gameObject().name() + "': the chain would pass " +
                                       std::to_string(MAX_NODES) + " nodes at distance " +
                                       std::to_string(distance));
                break;
            }
            if (!CreateNode()) break;
            const float left = GapToHand();
            if (!(left < gap)) break;
            gap = left;
        }
    }
    engine::GameObject* last = lastNode.Get();
    engine::GameObject* hero = player.Get();
    if (last && hero) Join(*last, *hero);
}

bool RopeScript::CreateNode() {
    engine::GameObject* last = lastNode.Get();
    engine::GameObject* hand = pointThrow.Get();
    if (!last || !hand || !nodePrefab) return false;
    const engine::Vec3 from = last->transform().position();
    const engine::Vec3 gap = hand->transform().position() - from;
    const float length = glm::length(gap);
    // A hand on top of the newest node gives no direction; zero avoids dividing by a near-zero
    // length and puts the new node at the same spot.
    const engine::Vec3 direction = length < MIN_GAP ? engine::vec3::Zero : gap / length;
    engine::GameObject* node = nodePrefab->Instantiate(world(), &transform());
    if (!node) return false;
    node->transform().SetPosition(from + direction * distance);
    node->transform().SetRotation(engine::QuatIdentity);
    // Must come before lastNode moves on, as the old newest node's hinge takes the new one's body.
    Join(*last, *node);
    lastNode = node;
    Nodes.push_back(lastNode);
    ++vertexCount;
    return true;
}

void RopeScript::RenderLine() {
    engine::LineRenderer* line = lr.Get();
    if (!line) return;
    // vertexCount starts at 2 and grows with Nodes, so this gives one point an entry: a hook and
    // three nodes make 5 - 1 = 4.
    line->SetPositionCount(vertexCount - 1);
    const std::size_t points =
        std::min(Nodes.size(), static_cast<std::size_t>(line->positionCount()));
    for (std::size_t i = 0; i < points; ++i)
        if (engine::GameObject* node = Nodes[i].Get())
            line->SetPosition(static_cast<int>(i), node->transform().position());
}

// A missing end reads as no gap, so with a valid distance no node is asked for.
float RopeScript::GapToHand() const {
    const engine::GameObject* last = lastNode.Get();
    const engine::GameObject* hand = pointThrow.Get();
    if (!last || !hand) return 0.0f;
    return glm::length(hand->transform().position() - last->transform().position());
}

bool RopeScript::CanPayOut() {
    std::string problem;
    // The negated test also turns away a NaN distance.
    if (!(distance > 0.0f))
        problem = "distance must be above 0, got " + std::to_string(distance);
    else if (!nodePrefab)
        problem = "nodePrefab is not set";
    if (problem.empty()) return true;
    if (!reported_) engine::Log::Error("RopeScript", "'" + gameObject().name() + "': " + problem);
    reported_ = true;
    return false;
}

void RopeScript::Join(engine::GameObject& from, engine::GameObject& to) {
    auto* hinge = from.GetComponent<engine::HingeJoint>();
    auto* body = to.GetComponent<engine::Rigidbody>();
    if (!hinge || !body) {
        engine::Log::Error(
            "RopeScript",
            "cannot hang '" + from.name() + "' on '" + to.name() +
                "': " + (hinge ? "the latter has no Rigidbody" : "the former has no HingeJoint"));
        return;
    }
    hinge->SetConnectedBody(body);
}

}  // namespace game
