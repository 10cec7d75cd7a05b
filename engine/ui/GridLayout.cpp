#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

int GridLayout::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    const float room = width - 2.0f * padding.x + spacing.x;
    return std::max(1, static_cast<int>(std::floor(room / step)));
}

void GridLayout::Apply() {
    RectTransform* self = gameObject().GetComponent<RectTransform>();
    const Transform& t = transform();
    int shown = 0;
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().activeSelf()) ++shown;
    if (self && fitHeight) {
        // Height from the rows first: a vertical list's width does not depend on it.
        const int perRow = ColumnsFor(self->canvasRect().width());
        const int rows = (shown + perRow - 1) / perRow;
        const float height = rows > 0 ? 2.0f * padding.y + static_cast<float>(rows) * cellSize.y +
                                            static_cast<float>(rows - 1) * spacing.y
                                      : 2.0f * padding.y;
        // With both anchors at one height the size delta is the height itself; with stretched
        // anchors it is what is added to the anchor box.
        Vec2 size = self->sizeDelta();
        const Rect box = self->canvasRect();
        size.y = height - (box.height() - size.y);
        self->SetSizeDelta(size);
    }
    const float width = self ? self->canvasRect().width() : 0.0f;
    const int perRow = ColumnsFor(width);
    const float used = static_cast<float>(perRow) * cellSize.x +
                       static_cast<float>(perRow - 1) * spacing.x + 2.0f * padding.x;
    // Fitted columns are centred; a fixed count starts at the padding.
    const float left = padding.x + (columns > 0 ? 0.0f : std::max(0.0f, (width - used) * 0.5f));
    int index = 0;
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        RectTransform* cell = child.GetComponent<RectTransform>();
        if (!cell) {
            ++index;
            continue;
        }
        const int row = index / perRow;
        const int column = index % perRow;
        cell->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        cell->SetPivot({0.0f, 1.0f});
        cell->SetSizeDelta(cellSize);
        cell->SetAnchoredPosition(
            {left + static_cast<float>(column) * (cellSize.x + spacing.x),
             -(padding.y + static_cast<float>(row) * (cellSize.y + spacing.y))});
        ++index;
    }
}

}  // namespace engine
