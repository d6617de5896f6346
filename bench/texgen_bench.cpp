// Texture generator speed: every operation on 256 x 256 layers (through the
// interpreter, as programs run it), the box blurs at growing radii, and the
// three built-in programs end to end (fresh pool, run with text, packing).
#include <benchmark/benchmark.h>

#include <vector>

#include "programs/BuiltinPrograms.h"
#include "texgen/GenLayerPool.h"
#include "texgen/GeneratedImage.h"
#include "texgen/Interpreter.h"
#include "texgen/ProgramRunner.h"
#include "texgen/SourceOps.h"

namespace {

// Layers: 0 noise, 1 ones, 2 zeros, 3 radial, 4 noise, 5 scratch destination,
// 6..8 a colour picture for the colour operations.
GenLayerPool& layers() {
    static GenLayerPool* pool = [] {
        auto* p = new GenLayerPool;
        p->width = 256;
        p->height = 256;
        p->ensureCount(9);
        Plasma(*p->layers[0], 1, 0.5f);
        Fill(*p->layers[1], 1.0f);
        Fill(*p->layers[2], 0.0f);
        Radial(*p->layers[3]);
        Plasma(*p->layers[4], 2, 0.3f);
        Plasma(*p->layers[6], 3, 0.5f);
        Plasma(*p->layers[7], 4, 0.5f);
        Plasma(*p->layers[8], 5, 0.5f);
        return p;
    }();
    return *pool;
}

void runInstruction(benchmark::State& state, std::vector<uint8_t> code) {
    GenLayerPool& pool = layers();
    for (auto _ : state) {
        executeInstruction(code.data(), pool.layers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

// In-place operations use sources that keep the values steady (adding zeros,
// multiplying by ones, rotating hue at full value), so no run drifts into
// denormal numbers.
BENCHMARK_CAPTURE(runInstruction, Fill, std::vector<uint8_t>{0, 5, 128});
BENCHMARK_CAPTURE(runInstruction, Plasma, std::vector<uint8_t>{10, 5, 7, 128});
BENCHMARK_CAPTURE(runInstruction, Cells16, std::vector<uint8_t>{11, 5, 3, 16, 64});
BENCHMARK_CAPTURE(runInstruction, Radial, std::vector<uint8_t>{12, 5});
BENCHMARK_CAPTURE(runInstruction, BitPattern, std::vector<uint8_t>{13, 5, 4, 1, 2, 4, 8, 16, 32, 64, 128});
BENCHMARK_CAPTURE(runInstruction, Text, std::vector<uint8_t>{14, 5, 20, 100, 59, 200, 0, 'V', 'O', 'T', 'E', 0});
BENCHMARK_CAPTURE(runInstruction, Ramp, std::vector<uint8_t>{15, 5, 0, 100, 50});
BENCHMARK_CAPTURE(runInstruction, Add, std::vector<uint8_t>{20, 5, 2});
BENCHMARK_CAPTURE(runInstruction, Subtract, std::vector<uint8_t>{21, 5, 2});
BENCHMARK_CAPTURE(runInstruction, Multiply, std::vector<uint8_t>{22, 5, 1});
BENCHMARK_CAPTURE(runInstruction, Max, std::vector<uint8_t>{23, 5, 0});
BENCHMARK_CAPTURE(runInstruction, Dot3, std::vector<uint8_t>{24, 5, 0, 1, 3, 3, 1, 0});
BENCHMARK_CAPTURE(runInstruction, Mix, std::vector<uint8_t>{25, 5, 0, 128});
BENCHMARK_CAPTURE(runInstruction, MaskMix, std::vector<uint8_t>{26, 5, 0, 3});
BENCHMARK_CAPTURE(runInstruction, Min, std::vector<uint8_t>{27, 5, 0});
BENCHMARK_CAPTURE(runInstruction, HsvAdjust, std::vector<uint8_t>{30, 6, 7, 8, 85, 255, 255});
BENCHMARK_CAPTURE(runInstruction, Tint, std::vector<uint8_t>{31, 4, 6, 7, 8, 255, 128, 64});
BENCHMARK_CAPTURE(runInstruction, Brighten, std::vector<uint8_t>{32, 2, 6, 7, 8});
BENCHMARK_CAPTURE(runInstruction, SineWarp, std::vector<uint8_t>{40, 5, 0, 3, 2, 64, 64, 10, 20});
BENCHMARK_CAPTURE(runInstruction, Lookup, std::vector<uint8_t>{41, 5, 0, 3, 4});
BENCHMARK_CAPTURE(runInstruction, Displace, std::vector<uint8_t>{42, 5, 0, 3, 3, 2});
BENCHMARK_CAPTURE(runInstruction, Convolve3x3, std::vector<uint8_t>{50, 5, 0, 16, 1, 2, 1, 2, 4, 2, 1, 2, 1});
BENCHMARK_CAPTURE(runInstruction, ZoomBlur, std::vector<uint8_t>{54, 5, 128, 128, 128, 64});

// Box blurs: the radius is the benchmark argument; the cost must not grow with it.
void blur(benchmark::State& state, uint8_t opcode, uint8_t angle) {
    const uint8_t radius = static_cast<uint8_t>(state.range(0));
    std::vector<uint8_t> code = {opcode, 5, 0, radius};
    if (opcode == 53) code.push_back(angle);
    runInstruction(state, code);
}
BENCHMARK_CAPTURE(blur, BlurX, 51, 0)->Arg(1)->Arg(3)->Arg(16)->Arg(128)->Arg(255);
BENCHMARK_CAPTURE(blur, BlurY, 52, 0)->Arg(1)->Arg(3)->Arg(16)->Arg(128)->Arg(255);
BENCHMARK_CAPTURE(blur, BlurAngleShallow, 53, 30)->Arg(1)->Arg(16)->Arg(128)->Arg(255);
BENCHMARK_CAPTURE(blur, BlurAngleSteep, 53, 100)->Arg(1)->Arg(16)->Arg(128)->Arg(255);

// What uploadGeneratedImage does short of the GL upload.
void generate(const TextureProgram& program) {
    PixelImage picture;
    generateImage(program, picture);
    benchmark::DoNotOptimize(picture.pixels);
}

void builtinProgram(benchmark::State& state, const TextureProgram* program) {
    for (auto _ : state) generate(*program);
}
BENCHMARK_CAPTURE(builtinProgram, vote, &voteProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(builtinProgram, love, &loveProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(builtinProgram, credits, &creditsProgram)->Unit(benchmark::kMicrosecond);

void allThreeBuiltinPrograms(benchmark::State& state) {
    for (auto _ : state) {
        generate(voteProgram);
        generate(loveProgram);
        generate(creditsProgram);
    }
}
BENCHMARK(allThreeBuiltinPrograms)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The same three programs on one pool and runner kept across runs (the
// runner reuses layers of the same size): the arithmetic without the cost of
// fresh memory.
void allThreeOnOneReusedPool(benchmark::State& state) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    for (auto _ : state) {
        for (const TextureProgram* program : {&voteProgram, &loveProgram, &creditsProgram}) {
            runner.run(*program);
            runner.pack(*program);
            benchmark::DoNotOptimize(runner.image->pixels);
        }
    }
}
BENCHMARK(allThreeOnOneReusedPool)->Unit(benchmark::kMicrosecond);
}  // namespace
