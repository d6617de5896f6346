/*
 * Resets, frees and draws a mesh's arrays; release ends in clear, so the destructor can follow an
 * explicit release without freeing twice.
 */
#include "layers/MeshBuffers.h"

#include <GL/gl.h>

void MeshBuffers::clear() {
    vertexCount = 0;
    // Iterates by reference so that the member pointers themselves become null, not copies.
    for (float*& array : texCoords) array = nullptr;
    for (float*& array : spareArrays) array = nullptr;
    spareArray = nullptr;
    positions = nullptr;
    triangleCount = 0;
    indices = nullptr;
    for (uint32_t*& array : spareIndexArrays) array = nullptr;
}

void MeshBuffers::release() {
    for (float* array : texCoords) delete[] array;
    for (float* array : spareArrays) delete[] array;
    delete[] spareArray;
    delete[] positions;
    delete[] indices;
    for (uint32_t* array : spareIndexArrays) delete[] array;
    clear();
}

void drawTriangles(const MeshBuffers& buffers) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), buffers.positions);
    // The count is in indices: 2 triangles read 6.
    glDrawElements(GL_TRIANGLES, buffers.triangleCount * 3, GL_UNSIGNED_INT, buffers.indices);
    glDisableClientState(GL_VERTEX_ARRAY);
}
