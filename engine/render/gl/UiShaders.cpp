#include "engine/render/gl/UiShaders.h"

namespace engine::ui_shaders {

const char* const VERTEX_SHADER = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vLocal = aLocal;
    vHalf = aHalf;
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
}
)";

// params: x radius, y edge softness, z stroke width (0: filled), w mode
// (0 rounded box, 1 text, 2 stroke between -half and +half, 3 sprite).
// Sprite textures are premultiplied (clean filtering at their edges); the blending is not, so
// the colour is divided back out.
const char* const FRAGMENT_SHADER = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 fragColor;
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-6), 0.0, 1.0);
    return length(pa - ba * h);
}
void main() {
    if (vParams.w > 2.5) {
        vec4 texel = texture(uSprite, vUv);
        fragColor = vec4(texel.rgb / max(texel.a, 1e-4) * vColor.rgb, texel.a * vColor.a);
        if (fragColor.a <= 0.002) discard;
        return;
    }
    float alpha;
    if (vParams.w > 1.5) {
        float d = segment(vLocal, -vHalf, vHalf) - vParams.x;
        alpha = 1.0 - smoothstep(-vParams.y, vParams.y, d);
    } else if (vParams.w > 0.5) {
        alpha = texture(uAtlas, vUv).r;
    } else {
        float d = roundBox(vLocal, vHalf, vParams.x);
        if (vParams.z > 0.0) d = abs(d + vParams.z * 0.5) - vParams.z * 0.5;
        alpha = 1.0 - smoothstep(-vParams.y, vParams.y, d);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace engine::ui_shaders
