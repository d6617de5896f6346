// The blob's per-frame morph of the 64 x 64 mesh: what BlobMesh::update
// computes (schedule and shape) against the same shape written out plainly,
// with a pow, a sin and a cos for every term of every vertex; and the whole
// update, drawing included, on the software renderer.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

#include "compat/HeadlessGL.h"
#include "layers/BlobMesh.h"

namespace {

constexpr int32_t kFrameMs = 16;

void plainShape(BlobMesh& mesh, const ShapeParams& from, const ShapeParams& to, float factor) {
    const int32_t* a = from.p;
    const int32_t* b = to.p;
    for (int32_t j = 0; j < mesh.rows; ++j) {
        for (int32_t k = 0; k < mesh.columns; ++k) {
            const double theta = static_cast<float>(j) / static_cast<float>(mesh.rows - 1) * 3.1415927f;
            const double phi = static_cast<float>(k) / static_cast<float>(mesh.columns - 1) * 6.2831855f;
            const double rFrom = std::pow(std::cos(a[6] * phi), a[7]) + std::pow(std::cos(a[2] * theta), a[3]) +
                                 std::pow(std::sin(a[4] * phi), a[5]) + std::pow(std::sin(a[0] * theta), a[1]);
            const double rTo = std::pow(std::cos(b[6] * phi), b[7]) + std::pow(std::cos(b[2] * theta), b[3]) +
                               std::pow(std::sin(b[4] * phi), b[5]) + std::pow(std::sin(b[0] * theta), b[1]);
            const double r = rFrom + factor * (rTo - rFrom);
            const int32_t v = j * mesh.columns + k;
            float* position = mesh.buffers.positions + 3 * v;
            position[0] = static_cast<float>(r * std::sin(theta) * std::cos(phi));
            position[1] = static_cast<float>(r * std::cos(theta));
            position[2] = static_cast<float>(r * std::sin(theta) * std::sin(phi));
            mesh.buffers.texCoords[0][2 * v + 1] = static_cast<float>(r);
        }
    }
}

// BlobMesh::update without its draw call: the schedule and the shape.
void BM_UpdateShape(benchmark::State& state) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    int32_t time = 0;
    for (auto _ : state) {
        mesh.shape(mesh.from, mesh.to, mesh.schedule(time));
        benchmark::DoNotOptimize(mesh.buffers.positions);
        benchmark::ClobberMemory();
        time += kFrameMs;
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_UpdateShape);

void BM_UpdateShapePlainFormula(benchmark::State& state) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    int32_t time = 0;
    for (auto _ : state) {
        plainShape(mesh, mesh.from, mesh.to, mesh.schedule(time));
        benchmark::DoNotOptimize(mesh.buffers.positions);
        benchmark::ClobberMemory();
        time += kFrameMs;
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_UpdateShapePlainFormula);

// The whole BlobMesh::update, the indexed draw of 7938 triangles included,
// into a 640 x 480 picture on Mesa's software renderer.
void BM_UpdateWithDraw(benchmark::State& state) {
    HeadlessGL context;
    if (!context.open(640, 480)) {
        state.SkipWithError(context.lastError().c_str());
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -4.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    int32_t time = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.update(time);
        glFinish();
        time += kFrameMs;
    }
}
BENCHMARK(BM_UpdateWithDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
