#include "game/player/Rope.h"

namespace game {

void Rope::DeclareType(engine::ComponentType& t) {
    t.SetName("Rope");
    t.AddField("ropes", &Rope::ropes);
    t.AddField("lineRender", &Rope::lineRender);
}

void Rope::Update() {
    engine::LineRenderer* line = lineRender.Get();
    if (!line) return;
    // One point a node: scene data cannot size a line, so the rope does.
    const int count = static_cast<int>(ropes.size());
    if (line->positionCount() != count) line->SetPositionCount(count);
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* node = ropes[static_cast<std::size_t>(i)].Get())
            line->SetPosition(i, node->transform().position());
}

}  // namespace game
