#include "engine/render/gl/SceneShaders.h"

namespace engine::scene_shaders {

const char* const LIT_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec2 uUvOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv + uUvOffset;
    gl_Position = uViewProj * world;
}
)";

// Half-Lambert: the lit side wraps round to the back, so nothing goes pitch black; a sky /
// ground ambient and a faint rim keep shapes readable on a small screen. Untextured draws
// sample a white pixel, so one program serves both.
const char* const LIT_FS = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float wrap = dot(n, uToLight) * 0.5 + 0.5;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uEye - vWorld);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.15;
    vec3 lit = base.rgb * (ambient + uLightColor * wrap * wrap) + rim;
    fragColor = vec4(lit, base.a);
}
)";

// One triangle over the whole screen; each pixel's view ray picks the gradient.
const char* const SKY_VS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* const SKY_FS = R"(
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x * uTanHalf.x + uUp * vNdc.y * uTanHalf.y);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6)) : mix(uHorizon, uBelow, min(-dir.y * 4.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// Unlit geometry: ribbons (uMode 0, aAux.y = across the ribbon) and soft shadow discs
// (uMode 1, aAux.xy = disc coordinates, aAux.z = the disc's strength), all discs in one batch.
const char* const FLAT_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aAux;
uniform mat4 uViewProj;
out vec3 vAux;
void main() {
    vAux = aAux;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const FLAT_FS = R"(
in vec3 vAux;
uniform vec4 uColor;
uniform vec4 uColorEnd;
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 2) {
        // A particle: its colour over life, a soft round edge.
        float d = length(vAux.xy);
        if (d > 1.0) discard;
        vec4 c = mix(uColor, uColorEnd, vAux.z);
        fragColor = vec4(c.rgb, c.a * (1.0 - smoothstep(0.55, 1.0, d)));
    } else if (uMode == 1) {
        float d = length(vAux.xy);
        float a = 1.0 - smoothstep(0.25, 1.0, d);
        fragColor = vec4(uColor.rgb, uColor.a * vAux.z * a);
    } else {
        // A darker core down the ribbon's middle gives the rope some roundness.
        float across = abs(vAux.y);
        fragColor = vec4(uColor.rgb * (1.0 - 0.35 * across * across), uColor.a);
    }
}
)";

}  // namespace engine::scene_shaders
