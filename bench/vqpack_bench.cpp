// velta-vqpack's colour packing (distinct blocks, codebook training, the
// packed file; no PNG reading or writing) on photo-like landscapes of
// 256 x 256 and 1024 x 1024, the four built-in pictures' sources and the
// texture generator's "vote" picture. Counters: the PSNR of the packed
// picture, and the picture's distinct 2x2 blocks.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/ColourPacker.h"
#include "tools/vqpack/Psnr.h"
#include "tools/vqpack/SyntheticPicture.h"

namespace {

const RgbaPicture& picture(const std::string& name) {
    static std::map<std::string, RgbaPicture> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    RgbaPicture p;
    if (name == "landscape256") {
        p = syntheticLandscape(256, 256, 1);
    } else if (name == "landscape1024") {
        p = syntheticLandscape(1024, 1024, 1);
    } else {
        const std::string path = std::string(VELTA_SOURCE_DIR) + "/" + name;
        std::string error;
        if (!readPng(path, p, &error)) p = RgbaPicture{};
    }
    return loaded.emplace(name, std::move(p)).first->second;
}

void pack(benchmark::State& state, const std::string& name) {
    const RgbaPicture& source = picture(name);
    if (source.rgba.empty()) {
        state.SkipWithError(("cannot read " + name).c_str());
        return;
    }
    PackedFile file;
    ColourBlocks blocks;
    for (auto _ : state) {
        collectColourBlocks(source, blocks, nullptr);
        const TrainedCodebook trained = trainCodebook(blocks.distinct, 256);
        writeColourFile(blocks, trained, file);
        benchmark::DoNotOptimize(file.indices.data());
    }
    PixelImage decoded;
    decodePackedImage(file.view(), decoded);
    state.counters["PSNR"] = psnr(source, decoded);
    state.counters["distinct"] = static_cast<double>(blocks.distinct.size());
}

const bool registered = [] {
    for (const char* name : {"landscape256", "landscape1024", "assets/packedImage0.png", "assets/packedImage1.png",
                             "assets/packedImage2.png", "assets/packedImage3.png",
                             "tests/texgen/reference/vote.png"}) {
        const std::string source = name;
        benchmark::RegisterBenchmark(("pack/" + source).c_str(),
                                     [source](benchmark::State& s) { pack(s, source); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    return true;
}();

}  // namespace
