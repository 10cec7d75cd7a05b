#pragma once
// Text: a label drawn in the widget's rect. Like an image it is a raycast target by default
// (so it blocks presses behind it); clear raycastTarget on labels over a play area.
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

enum class TextAlignment : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Widget {
public:
    static constexpr int DEFAULT_FONT_SIZE = 32;
    static void DeclareType(ComponentType& t) {
        t.SetName("Text");
        t.AddField("text", &Text::text_);
        t.AddField("fontSize", &Text::fontSize_);
        t.AddField("color", &Text::color_);
    }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 1 ? size : 1; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }

private:
    std::string text_;
    int fontSize_ = DEFAULT_FONT_SIZE;
    Color color_;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
};

}  // namespace engine
