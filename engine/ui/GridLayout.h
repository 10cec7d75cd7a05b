#pragma once
// GridLayout: places the shown children of its object in rows of equal cells, in child order
// (the order shown is the order of the children), left to right and top to bottom from its
// top-left corner. `columns` 1 makes a vertical list; 0 fits as many columns as the width
// takes, the rows centred across it. With fitHeight the object's own height follows its rows,
// so a scroll view around it knows how far it scrolls (anchor it to its parent's top).
//
// Layout runs after every frame's updates (LateUpdate), before drawing and before the next
// frame's hit tests; Apply() runs it at once.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace engine {

class GridLayout : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("GridLayout");
        t.AddField("cellSize", &GridLayout::cellSize);
        t.AddField("spacing", &GridLayout::spacing);
        t.AddField("padding", &GridLayout::padding);
        t.AddField("columns", &GridLayout::columns);
        t.AddField("fitHeight", &GridLayout::fitHeight);
        t.AddOperation("Apply", &GridLayout::Apply);
    }

    Vec2 cellSize{200.0f, 200.0f};  // canvas units
    Vec2 spacing{0.0f, 0.0f};       // between columns, between rows
    Vec2 padding{0.0f, 0.0f};       // left and right, top and bottom
    int columns = 0;                // 0: as many as fit
    bool fitHeight = true;

    void LateUpdate() override { Apply(); }
    void Apply();
    // The columns the layout uses for a given width (canvas units).
    int ColumnsFor(float width) const;
};

}  // namespace engine
