// velta-vqpack's colour packing (distinct blocks, codebook training, the
// packed file; no PNG reading or writing) with the bounded trainer against
// the trainer it replaced, on the same pictures in the same run: photo-like
// landscapes of 256 x 256 and 1024 x 1024, the four built-in pictures'
// sources and the texture generator's "vote" picture. Counters: the PSNR of
// the packed picture, and the picture's distinct 2x2 blocks.
//
// The old trainer takes minutes on the 256 x 256 landscape and is not run on
// the 1024 x 1024 one (hours); its runs are single repetitions.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/LegacyCodebookTrainer.h"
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

void pack(benchmark::State& state, const std::string& name, bool legacy) {
    const RgbaPicture& source = picture(name);
    if (source.rgba.empty()) {
        state.SkipWithError(("cannot read " + name).c_str());
        return;
    }
    PackedFile file;
    ColourBlocks blocks;
    for (auto _ : state) {
        collectColourBlocks(source, blocks, nullptr);
        const TrainedCodebook trained =
            legacy ? trainCodebookLegacy(blocks.distinct, 256) : trainCodebook(blocks.distinct, 256);
        writeColourFile(blocks, trained, file);
        benchmark::DoNotOptimize(file.indices.data());
    }
    PixelImage decoded;
    decodePackedImage(file.view(), decoded);
    state.counters["PSNR"] = psnr(source, decoded);
    state.counters["distinct"] = static_cast<double>(blocks.distinct.size());
}

void registerPicture(const std::string& name, bool withLegacy) {
    benchmark::RegisterBenchmark(("pack/" + name + "/bounded").c_str(),
                                 [name](benchmark::State& s) { pack(s, name, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    if (!withLegacy) return;
    benchmark::RegisterBenchmark(("pack/" + name + "/legacy").c_str(),
                                 [name](benchmark::State& s) { pack(s, name, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool registered = [] {
    registerPicture("landscape256", true);
    registerPicture("landscape1024", false);
    for (const char* name : {"assets/packedImage0.png", "assets/packedImage1.png", "assets/packedImage2.png",
                             "assets/packedImage3.png", "tests/texgen/reference/vote.png"}) {
        registerPicture(name, true);
    }
    return true;
}();

}  // namespace
