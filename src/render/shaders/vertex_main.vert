#version 330 core
// Vertices are pulled by number from a buffer texture (no vertex attributes): xy is the
// position in points (origin top left, y down), zw the texture coordinate.
uniform samplerBuffer uVertices;
uniform vec2 uViewport; // points
uniform int uPass; // 0: the element's distance field, 1: its colours over the frame, 2: the field
                  // emptied, 3: an image of painted elements over the frame
uniform int uShape; // 0: a ribbon of quads, 1: the rim of a dot
uniform float uReach; // how far from the centre line the distance field must reach, in points
uniform vec4 uRect; // passes 1 to 3: the area (x, y, width, height) in points

out vec2 vPoint;
out vec2 vImageCoord;
flat out vec2 vFrom;
flat out vec2 vTo;

const int kDotSegments = 16;
const float kPi = 3.14159265;
// Each quad b-n, b+n, c-n, c+n becomes two triangles.
const int kQuadCorners[6] = int[6](0, 1, 2, 2, 1, 3);
const vec2 kRectCorners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));

uniform int uFirstVertex; // where this element's vertices begin

vec2 at(int i)
{
    return texelFetch(uVertices, uFirstVertex + i).xy;
}

void main()
{
    vec2 p;
    vImageCoord = vec2(0);
    if (uPass != 0) {
        vImageCoord = kRectCorners[gl_VertexID % 6];
        p = uRect.xy + vImageCoord * uRect.zw;
        vFrom = vec2(0);
        vTo = vec2(0);
    } else if (uShape == 1) {
        // A fan around the dot's centre, grown so the polygon holds the circle of the reach.
        int segment = gl_VertexID / 3;
        int k = gl_VertexID % 3;
        vec2 centre = (at(0) + at(kDotSegments / 2)) * 0.5;
        vec2 rim = at(k == 1 ? segment : segment + 1);
        float grow = uReach / cos(kPi / float(kDotSegments));
        p = k == 0 ? centre : centre + normalize(rim - centre) * grow;
        vFrom = centre;
        vTo = centre;
    } else {
        // The quad's centre line and unit normal come back from its four vertices; the quad
        // grows to a box around the segment that holds the whole reach, round ends included.
        int quad = gl_VertexID / 6;
        int corner = kQuadCorners[gl_VertexID % 6];
        vec2 b0 = at(quad * 4), b1 = at(quad * 4 + 1), c0 = at(quad * 4 + 2), c1 = at(quad * 4 + 3);
        vec2 b = (b0 + b1) * 0.5;
        vec2 c = (c0 + c1) * 0.5;
        vec2 normal = (b1 - b0) * 0.5;
        vec2 along = normalize(c - b);
        vec2 end = corner < 2 ? b : c;
        vec2 outward = corner < 2 ? -along : along;
        vec2 side = (corner & 1) == 1 ? normal : -normal;
        p = end + (side + outward) * uReach;
        vFrom = b;
        vTo = c;
    }
    vPoint = p;
    gl_Position = vec4(p.x / uViewport.x * 2.0 - 1.0, 1.0 - p.y / uViewport.y * 2.0, 0.0, 1.0);
}
