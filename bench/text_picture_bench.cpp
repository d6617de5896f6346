// Text pictures (texgen/TextPicture.h): a title line of 40 characters at
// 64 px, made warm (its faces open, as after the first picture), and the same
// line measured only; a three-line title. Target: the 40-character line in
// at most 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "texgen/TextPicture.h"

namespace {

const std::string kLine = "Midnight sun over the sea, forty letters";  // 40 characters

void makeLine(benchmark::State& state, std::string text) {
    PixelImage warm;
    std::string error;
    if (!makeTextPicture({text, 0, 64, 700}, uint64_t{1} << 30, warm, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        PixelImage image;
        makeTextPicture({text, 0, 64, 700}, uint64_t{1} << 30, image, error);
        benchmark::DoNotOptimize(image.pixels);
    }
    state.SetLabel(std::to_string(warm.width) + " x " + std::to_string(warm.height));
}

void measureLine(benchmark::State& state) {
    int32_t width = 0, height = 0;
    std::string error;
    for (auto _ : state) {
        measureTextPicture({kLine, 0, 64, 700}, width, height, error);
        benchmark::DoNotOptimize(width);
    }
}

}  // namespace

BENCHMARK_CAPTURE(makeLine, Line40At64, kLine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makeLine, ThreeLines, kLine + "\n" + kLine + "\n" + kLine)->Unit(benchmark::kMillisecond);
BENCHMARK(measureLine)->Unit(benchmark::kMillisecond);
