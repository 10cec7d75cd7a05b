#pragma once
// Cosmetics are worn by switching between prepared models, never by building them: a holder
// keeps one model per item id, all hidden but the worn one. The switch hides the current
// model and shows the one of `id` (switching to the model already shown leaves it shown).
// The first switch of a holder (no current model yet) also hides every other model of the
// list: a hero's default model is left shown in the scene data, so a level started without
// the game manager still shows him. An id the list has no model for is a data error: it is
// logged, and nothing is shown.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

inline void SwitchModel(engine::Ref<engine::GameObject>& current,
                        const std::vector<engine::Ref<engine::GameObject>>& models, int id) {
    if (engine::GameObject* shown = current.Get()) {
        shown->SetActive(false);
    } else {
        for (std::size_t i = 0; i < models.size(); ++i)
            if (engine::GameObject* other = models[i].Get(); other && static_cast<int>(i) != id)
                other->SetActive(false);
    }
    current.Reset();
    if (id < 0 || static_cast<std::size_t>(id) >= models.size()) {
        engine::Log::Error("cosmetics", "no model for id " + std::to_string(id) + " among " +
                                            std::to_string(models.size()));
        return;
    }
    current = models[static_cast<std::size_t>(id)];
    if (engine::GameObject* model = current.Get()) model->SetActive(true);
}

}  // namespace game
