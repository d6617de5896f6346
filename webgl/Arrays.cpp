// Client arrays and glDrawElements: the arrays are read on the CPU into the
// library's vertex layout, since WebGL draws only from buffer objects.
#include <algorithm>
#include <cstring>

#include "webgl/GL11.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

// Returns a reference into the shared state, so that setting `enabled` on the result changes the
// array itself. No return follows the last line: the function relies on unsupported() not coming
// back.
ClientArray& arrayOf(const char* call, GLenum array) {
    State& s = state();
    if (array == GL_VERTEX_ARRAY) return s.vertexArray;
    if (array == GL_TEXTURE_COORD_ARRAY) return s.texCoordArray;
    unsupported(call, "array " + hexName(array));
}

// Both pointer calls share these checks, and the fields change only after all three. Only the
// address is kept, so the caller's data must stay readable until glDrawElements has fetched it.
void setPointer(const char* call, ClientArray& array, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (size < 2 || size > 4) unsupported(call, "size " + std::to_string(size));
    if (type != GL_FLOAT) unsupported(call, "type " + hexName(type));
    if (stride < 0) unsupported(call, "negative stride");
    array.size = size;
    array.stride = stride;
    array.pointer = pointer;
}

// Element i of a float array as (a, b, c, d), the missing ones 0, 0, 1.
void fetch(const ClientArray& array, uint32_t i, float* out) {
    // Stride 0 means tightly packed: size 3 gives 12 bytes, so element 2 starts at byte 24.
    const size_t stride = array.stride ? static_cast<size_t>(array.stride) : sizeof(float) * array.size;
    const float* element = reinterpret_cast<const float*>(static_cast<const char*>(array.pointer) + stride * i);
    // The defaults go in first and the copy overwrites as many as the array has: size 2 keeps 0
    // and 1, size 3 keeps only the 1, size 4 neither.
    out[2] = 0.0f;
    out[3] = 1.0f;
    std::memcpy(out, element, sizeof(float) * static_cast<size_t>(array.size));
}

}  // namespace

extern "C" {

void VGL_NAME(EnableClientState)(GLenum array) { arrayOf("glEnableClientState", array).enabled = true; }

void VGL_NAME(DisableClientState)(GLenum array) { arrayOf("glDisableClientState", array).enabled = false; }

void VGL_NAME(VertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer("glVertexPointer", state().vertexArray, size, type, stride, pointer);
}

void VGL_NAME(TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    setPointer("glTexCoordPointer", state().texCoordArray, size, type, stride, pointer);
}

void VGL_NAME(DrawElements)(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    if (mode != GL_TRIANGLES) unsupported("glDrawElements", "mode " + hexName(mode));
    if (type != GL_UNSIGNED_INT) unsupported("glDrawElements", "index type " + hexName(type));
    State& s = state();
    if (s.primitive != kNoPrimitive) unsupported("glDrawElements", "inside glBegin/glEnd");
    // Without the vertex array there is nothing to draw.
    if (count <= 0 || !s.vertexArray.enabled || !indices) return;
    const size_t n = static_cast<size_t>(count);
    // The count is positive by now, so max_element below has an element to point to.
    std::vector<uint32_t> wide(n);
    std::memcpy(wide.data(), indices, n * sizeof(uint32_t));
    // A client array carries no length; the highest index tells how far to read. Indices 0, 1, 2,
    // 2, 1, 3 give 3, hence four vertices.
    const uint32_t last = *std::max_element(wide.begin(), wide.end());

    // Elements 0 to last are all read, used or not, so the indices keep their values.
    std::vector<Vertex> vertices(static_cast<size_t>(last) + 1);
    for (uint32_t i = 0; i <= last; ++i) {
        Vertex& v = vertices[i];
        fetch(s.vertexArray, i, v.position);
        std::copy(s.colour, s.colour + 4, v.colour);
        // The arrays are unit 0's (glClientActiveTexture takes only it);
        // unit 1 has its current coordinate.
        if (s.texCoordArray.enabled) fetch(s.texCoordArray, i, v.texCoord[0]);
        else std::copy(s.units[0].texCoord, s.units[0].texCoord + 4, v.texCoord[0]);
        std::copy(s.units[1].texCoord, s.units[1].texCoord + 4, v.texCoord[1]);
    }
    // 65535 is the highest value a uint16_t holds, so narrowing loses nothing in this branch.
    if (last < 65536) {
        std::vector<uint16_t> narrow(wide.begin(), wide.end());
        draw(mode, vertices.data(), vertices.size(), narrow.data(), GL_UNSIGNED_SHORT, count);
    } else if (takesUintIndices()) {
        draw(mode, vertices.data(), vertices.size(), wide.data(), GL_UNSIGNED_INT, count);
    } else {
        unsupported("glDrawElements", "an index above 65535 without OES_element_index_uint");
    }
}

}  // extern "C"
