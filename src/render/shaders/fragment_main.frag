#version 330 core
// The per-tool blocks, std140, all read from binding 1; uLook says which one holds this element.
layout(std140) uniform StrokeUniforms {
    float opacity;
    vec4 color;
    float thickness;
} stroke;
layout(std140) uniform MarkerUniforms {
    float opacity;
    vec4 color;
    uint flags; // two bytes, both 1
} marker;
layout(std140) uniform BlurUniforms {
    float opacity;
    float radius;
    int samples;
} blur;
layout(std140) uniform LaserUniforms {
    float alpha;
    vec4 color;
    float glow;
    float age;
} laser;

uniform int uPass;
uniform int uLook; // 0 stroke, 1 marker, 2 blur, 3 laser
uniform int uShape; // 1: a single point
uniform float uWidth; // the element's thickness in points
uniform float uBlurRadius;
uniform vec4 uBlurColor;
uniform float uPixelRatio;
uniform vec2 uViewport;
uniform sampler2D uDistance;
uniform sampler2D uImage; // pass 3, premultiplied, first row on top

in vec2 vPoint;
in vec2 vImageCoord;
flat in vec2 vFrom;
flat in vec2 vTo;
out vec4 fragColor;

const int kBlurLayers = 5;
// Farther than any reach: the field where no part of the element lies.
const float kFarAway = 10000.0;
// Offset (points) and alpha of the marker's four passes.
const vec3 kMarkerPasses[4] = vec3[4](vec3(0, 0, 0.55), vec3(1.2, 0.5, 0.3), vec3(-0.8, 1.0, 0.25), vec3(0.5, -1.2, 0.2));

float segmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

float distanceAt(vec2 point)
{
    return texture(uDistance, vec2(point.x / uViewport.x, 1.0 - point.y / uViewport.y)).r;
}

// Coverage of a round-capped line `radius` points either side of the centre line, smoothed over a pixel.
float within(float d, float radius)
{
    return clamp((radius - d) * uPixelRatio + 0.5, 0.0, 1.0);
}

// A colour at an alpha factor, premultiplied.
vec4 paint(vec4 color, float factor)
{
    float a = clamp(color.a * factor, 0.0, 1.0);
    return vec4(color.rgb * a, a);
}

vec4 over(vec4 top, vec4 below)
{
    return top + below * (1.0 - top.a);
}

void main()
{
    if (uPass == 3) {
        fragColor = texture(uImage, vImageCoord);
        return;
    }
    if (uPass == 2) {
        fragColor = vec4(kFarAway, 0.0, 0.0, 1.0);
        return;
    }
    if (uPass == 0) {
        fragColor = vec4(segmentDistance(vPoint, vFrom, vTo), 0.0, 0.0, 1.0);
        return;
    }
    float d = distanceAt(vPoint);
    vec4 c = vec4(0);
    if (uLook == 0) {
        c = paint(stroke.color, stroke.opacity * within(d, stroke.thickness * 0.5));
    } else if (uLook == 1) {
        for (int i = 0; i < 4; ++i) {
            float dp = distanceAt(vPoint - kMarkerPasses[i].xy);
            c = over(paint(marker.color, kMarkerPasses[i].z * within(dp, uWidth * 0.7)), c);
        }
    } else if (uLook == 2) {
        for (int i = 0; i < kBlurLayers; ++i) {
            float f = float(i) / float(kBlurLayers);
            c = over(paint(uBlurColor, blur.opacity * (1.0 - f) * 0.35 * within(d, uBlurRadius * (0.3 + 0.7 * f))), c);
        }
    } else {
        float a = laser.alpha;
        float glowRadius = uWidth * laser.glow * 0.5;
        if (uShape == 1) {
            c = paint(laser.color, a * 0.25 * within(d, glowRadius));
            c = over(paint(vec4(1), a * 0.9 * within(d, uWidth)), c);
        } else {
            c = paint(laser.color, a * 0.2 * within(d, glowRadius));
            c = over(paint(laser.color, a * 0.4 * within(d, glowRadius * 0.5)), c);
            c = over(paint(vec4(1), a * 0.85 * within(d, uWidth * 0.4)), c);
        }
    }
    fragColor = c;
}
