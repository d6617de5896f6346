// glBegin/glEnd and the current vertex attributes.
#include <algorithm>

#include "webgl/GL11.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

// Copies the current colour and both units' coordinates into the vertex, so changing them later
// affects only the vertices that follow.
void emit(float x, float y, float z) {
    State& s = state();
    if (s.primitive == kNoPrimitive) unsupported("glVertex", "outside glBegin/glEnd");
    Vertex v{{x, y, z, 1.0f}, {}, {{}, {}}};
    std::copy(s.colour, s.colour + 4, v.colour);
    for (int unit = 0; unit < kUnits; ++unit)
        std::copy(s.units[unit].texCoord, s.units[unit].texCoord + 4, v.texCoord[unit]);
    s.vertices.push_back(v);
}

}  // namespace

extern "C" {

void VGL_NAME(Begin)(GLenum mode) {
    State& s = state();
    if (s.primitive != kNoPrimitive) unsupported("glBegin", "inside glBegin/glEnd");
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_QUADS)
        unsupported("glBegin", "mode " + hexName(mode));
    s.primitive = mode;
    // glEnd leaves its vertices in the list after drawing, so they have to be dropped here before
    // a new batch.
    s.vertices.clear();
}

void VGL_NAME(End)(void) {
    State& s = state();
    if (s.primitive == kNoPrimitive) unsupported("glEnd", "without glBegin");
    const GLenum mode = s.primitive;
    s.primitive = kNoPrimitive;
    std::vector<Vertex>& v = s.vertices;
    if (mode == GL_QUADS) {
        // Each quad as the triangles (0, 1, 2) and (0, 2, 3), split as Mesa splits it
        // (the diagonal shows where colours differ); a partial quad is dropped.
        std::vector<Vertex> triangles;
        triangles.reserve(v.size() / 4 * 6);
        // With 7 vertices only q = 0 passes, as 4 + 3 < 7 fails. Writing size() - 3 instead would
        // wrap round for an empty batch.
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            for (size_t i : {q, q + 1, q + 2, q, q + 2, q + 3}) triangles.push_back(v[i]);
        }
        v.swap(triangles);
    } else if (mode == GL_TRIANGLES) {
        // Integer division drops an unfinished triangle: 8 vertices become 6.
        v.resize(v.size() / 3 * 3);
    } else if (v.size() < 3) {
        v.clear();
    }
    // ES 2.0 has no GL_QUADS, so the rebuilt list goes out as triangles; an empty batch draws
    // nothing.
    if (!v.empty()) draw(mode == GL_QUADS ? GL_TRIANGLES : mode, v.data(), v.size(), nullptr, 0, 0);
}

void VGL_NAME(Vertex2f)(GLfloat x, GLfloat y) { emit(x, y, 0.0f); }

void VGL_NAME(Vertex3f)(GLfloat x, GLfloat y, GLfloat z) { emit(x, y, z); }

// Sets unit 0 whichever unit is active, and resets the last two components to 0 and 1 so that none
// remain from an earlier four-component coordinate.
void VGL_NAME(TexCoord2f)(GLfloat s, GLfloat t) {
    float* c = state().units[0].texCoord;
    c[0] = s;
    c[1] = t;
    c[2] = 0.0f;
    c[3] = 1.0f;
}

void VGL_NAME(Color3f)(GLfloat red, GLfloat green, GLfloat blue) { VGL_NAME(Color4f)(red, green, blue, 1.0f); }

void VGL_NAME(Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    float* c = state().colour;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    c[3] = alpha;
}

}  // extern "C"
