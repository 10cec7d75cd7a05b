#pragma once
// Text: a label drawn in the widget's rect. Like an image it is a raycast target by default
// (so it blocks presses behind it); clear raycastTarget on labels over a play area.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

// Where the lines sit in the rect: the row (upper, middle, lower) times three plus the column
// (left, centre, right).
enum class TextAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

inline constexpr std::array<std::string_view, 9> TEXT_ALIGNMENT_NAMES = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

// In scene data an alignment is its name ("MiddleLeft"): a number would say nothing to the
// person editing the file.
template <>
struct FieldCodec<TextAlignment> {
    static constexpr const char* KIND = "alignment";
    static std::string Read(const Json& j, TextAlignment& out, const FieldResolver&) {
        if (j.is_string()) {
            const std::string name = j.get<std::string>();
            for (std::size_t i = 0; i < TEXT_ALIGNMENT_NAMES.size(); ++i)
                if (TEXT_ALIGNMENT_NAMES[i] == name) {
                    out = static_cast<TextAlignment>(i);
                    return {};
                }
        }
        std::string names;
        for (std::string_view n : TEXT_ALIGNMENT_NAMES)
            names += (names.empty() ? "" : ", ") + std::string(n);
        return "expected one of " + names + ", got " + j.dump();
    }
    static Json Write(const TextAlignment& v) {
        return std::string(TEXT_ALIGNMENT_NAMES[static_cast<std::size_t>(v)]);
    }
};

class Text : public Widget {
public:
    static constexpr int DEFAULT_FONT_SIZE = 32;
    // Centred: what labels on buttons, titles and counters want, which is nearly every label.
    static constexpr TextAlignment DEFAULT_ALIGNMENT = TextAlignment::MiddleCenter;
    static void DeclareType(ComponentType& t) {
        t.SetName("Text");
        t.AddField("text", &Text::text_);
        t.AddField("fontSize", &Text::fontSize_);
        t.AddField("color", &Text::color_);
        t.AddField("alignment", &Text::alignment_);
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
    TextAlignment alignment_ = DEFAULT_ALIGNMENT;
};

}  // namespace engine
