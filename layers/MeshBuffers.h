#pragma once
// The arrays of an indexed triangle mesh. The record owns every array it
// points to.
#include <cstdint>

struct MeshBuffers {
    MeshBuffers() = default;
    ~MeshBuffers() { release(); }
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Every field to zero or null, without freeing anything.
    void clear();
    // Frees every array that is set (filled or not), then clears.
    void release();

    int32_t vertexCount = 0;
    float* texCoords[4] = {};  // (s, t) per vertex; only the first unit is used
    float* spareArrays[2] = {};  // room for further per-vertex data, unused here
    float* spareArray = nullptr;
    float* positions = nullptr;  // (x, y, z) per vertex
    int32_t triangleCount = 0;
    uint32_t* indices = nullptr;  // three vertex indices per triangle
    uint32_t* spareIndexArrays[2] = {};
};

// The positions as indexed triangles, one draw call from client arrays.
void drawTriangles(const MeshBuffers& buffers);
