/*
 * Keeps both dimensions at 1 or above; NaN becomes 1 too.
 */
#include "engine/screen/Screen.h"

namespace engine {

void Screen::SetSize(float width, float height) {
    width_ = width > 1.0f ? width : 1.0f;
    height_ = height > 1.0f ? height : 1.0f;
}

}  // namespace engine
