/*
 * Registers the light's colour and intensity as properties, so that writes pass through the
 * setters and negative intensities become zero.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/scene/FieldCodec.h"

namespace engine {

void DirectionalLight::DeclareType(ComponentType& t) {
    t.SetName("DirectionalLight");
    t.AddProperty("color", &DirectionalLight::color, &DirectionalLight::SetColor);
    t.AddProperty("intensity", &DirectionalLight::intensity, &DirectionalLight::SetIntensity);
}

}  // namespace engine
