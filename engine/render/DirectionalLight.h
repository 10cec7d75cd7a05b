#pragma once
// DirectionalLight: light from infinitely far away (the sun), shining along its object's
// forward.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Transform.h"

namespace engine {

class DirectionalLight : public Component {
public:
    static void DeclareType(ComponentType& t);

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i > 0.0f ? i : 0.0f; }
    // The direction the light travels, in world space.
    Vec3 direction() const { return transform().forward(); }

private:
    Color color_;
    float intensity_ = 1.0f;
};

}  // namespace engine
