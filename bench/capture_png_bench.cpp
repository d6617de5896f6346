// The capture's PNG settings, chosen by measurement: real show frames (one a
// second over the whole show, drawn by velta itself) encoded to memory with
// libpng at each candidate zlib level, strategy and row filter. Reports the
// time per frame and the mean file size; the capture's own choice is in
// capture/CapturePng.cpp.
//   build/release/bench/velta-bench-capture_png
// VELTA_BINARY overrides where velta is looked for (next to or above this program).
#include <benchmark/benchmark.h>

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/VeltaBinary.h"
#include "capture/ChildProcess.h"
#include "tools/pngio/PngFile.h"

namespace {

namespace fs = std::filesystem;

// Four bytes a pixel and no padding between rows: row y starts at byte y * width * 4.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;  // as the capture hands them to the encoder
};

// 46 frames, one a second of the show; empty when velta could not draw them.
const std::vector<Frame>& showFrames() {
    // The first benchmark to ask runs velta and decodes its pictures; later ones share the result.
    // BM_CapturePng asks before its timed loop, so none of this is measured.
    static const std::vector<Frame> frames = [] {
        std::vector<Frame> result;
        const fs::path dir = fs::temp_directory_path() / ("velta-png-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        ChildProcess run;
        if (run.start({veltaBinary(), "--capture", (dir / "%02d.png").string(), "--fps", "1"}, false, "") &&
            run.finish()) {
            // Names run from 00.png to 45.png, six characters and the terminator, which fit in
            // `name`. A picture that can't be read is skipped, so the list may be shorter and
            // averages must divide by its real size.
            for (int k = 0; k < 46; ++k) {
                RgbaPicture picture;
                char name[8];
                std::snprintf(name, sizeof name, "%02d.png", k);
                if (!readPng((dir / name).string(), picture, nullptr)) continue;
                Frame frame{picture.width, picture.height, std::move(picture.rgba)};
                // Swapping bytes 0 and 2 of each pixel turns RGBA into BGRA: 10 20 30 255 becomes
                // 30 20 10 255.
                for (size_t i = 0; i < frame.bgra.size(); i += 4) std::swap(frame.bgra[i], frame.bgra[i + 2]);
                result.push_back(std::move(frame));
            }
        }
        fs::remove_all(dir);
        return result;
    }();
    return frames;
}

struct Settings {
    int level;
    int strategy;
    int filters;
    bool libpngSwaps = false;  // libpng's transforms turn BGRA into RGB (the capture converts rows itself)
};

// libpng's write callback: the io pointer is the vector that encode passed to png_set_write_fn,
// and each chunk goes on its end.
void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
// Memory needs no flushing, but the function must exist: given a null one, libpng falls back to
// its stdio flush, which would take the vector for a FILE.
void flush(png_structp) {}

// The capture's encoder (BGRA rows written as RGB) with the settings given.
// The rows are turned into RGB as the capture does (one scratch row).
bool encode(const Frame& frame, const Settings& settings, png_bytep* rows, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first; a later libpng error jumps back here with a nonzero value, and
    // both structs are freed. `png` and `info` are not changed between the two, so they still hold
    // their values after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_set_compression_level(png, settings.level);
    png_set_compression_strategy(png, settings.strategy);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (!settings.libpngSwaps) {
        // Static, so the row is allocated once for equal widths, and no destructor is pending when
        // a libpng error leaves by longjmp, which would be undefined behaviour.
        static std::vector<uint8_t> rgb;
        rgb.resize(static_cast<size_t>(frame.width) * 3);
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* in = rows[y];
            for (int x = 0; x < frame.width; ++x) {
                // Red is byte 2 of a BGRA pixel and blue byte 0; alpha is dropped. A row of 640
                // pixels shrinks from 2560 bytes to 1920.
                rgb[x * 3] = in[x * 4 + 2];
                rgb[x * 3 + 1] = in[x * 4 + 1];
                rgb[x * 3 + 2] = in[x * 4];
            }
            png_write_row(png, rgb.data());
        }
    } else {
        // The header already promises three channels while the rows carry four. These two calls
        // make libpng swap red and blue and strip the byte after them; when writing, the filler
        // value 0 is not used.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_write_image(png, rows);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_CapturePng(benchmark::State& state, Settings settings) {
    const std::vector<Frame>& frames = showFrames();
    if (frames.empty()) return state.SkipWithError("velta could not draw the show's frames");
    std::vector<std::vector<png_bytep>> rows;
    for (const Frame& frame : frames) {
        rows.emplace_back();
        // The row pointers are built once, outside the timing, and stay valid because the frames
        // are static and not modified. The const_cast only satisfies libpng's signature; encode
        // just reads the rows.
        for (int y = 0; y < frame.height; ++y)
            rows.back().push_back(const_cast<png_bytep>(frame.bgra.data() + static_cast<size_t>(y) * frame.width * 4));
    }
    std::vector<uint8_t> out;
    // Room for 2 MiB up front; clear() keeps the capacity, so pictures below that size cost no
    // reallocation while timed.
    out.reserve(2 << 20);
    double bytes = 0;
    for (auto _ : state) {
        // Reset on every pass, so the size counter describes one pass over the frames, however
        // many iterations run.
        bytes = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            out.clear();
            if (!encode(frames[i], settings, rows[i].data(), out)) return state.SkipWithError("libpng failed");
            bytes += static_cast<double>(out.size());
        }
    }
    // The rate divides frames / 1000 by the seconds used, and the inversion turns that into
    // milliseconds a frame: 46 frames in 2 iterations give 0.092, over 1.84 s that is 0.05,
    // inverted 20 ms. The seconds are CPU time, since `spread` does not ask for real time.
    state.counters["ms_per_frame"] = benchmark::Counter(
        static_cast<double>(frames.size()) * static_cast<double>(state.iterations()) / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["KiB_per_frame"] = bytes / static_cast<double>(frames.size()) / 1024.0;
}

// These are bit masks. With a single bit libpng uses that filter for the rows; with several it
// tries them and picks one per row by a heuristic, which costs time.
constexpr int kUp = PNG_FILTER_UP, kSub = PNG_FILTER_SUB, kNone = PNG_FILTER_NONE, kAll = PNG_ALL_FILTERS;
constexpr int kUpSub = PNG_FILTER_UP | PNG_FILTER_SUB;

// Two passes over the frames in each of five repetitions; min and max are taken over the five and
// reported beside the library's own aggregates, without the single runs.
void spread(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

BENCHMARK_CAPTURE(BM_CapturePng, level1_default_up, Settings{1, Z_DEFAULT_STRATEGY, kUp})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_rle_up, Settings{1, Z_RLE, kUp})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_rle_sub, Settings{1, Z_RLE, kSub})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_rle_none, Settings{1, Z_RLE, kNone})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_rle_up_sub, Settings{1, Z_RLE, kUpSub})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_huffman_up, Settings{1, Z_HUFFMAN_ONLY, kUp})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_default_sub, Settings{1, Z_DEFAULT_STRATEGY, kSub})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_filtered_up, Settings{1, Z_FILTERED, kUp})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level2_default_up, Settings{2, Z_DEFAULT_STRATEGY, kUp})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level3_rle_up, Settings{3, Z_RLE, kUp})->Apply(spread);
// Differs from level1_default_up only in who reorders the bytes, so the gap between the two is the
// cost of libpng's transforms. The next case pairs with level1_rle_up in the same way.
BENCHMARK_CAPTURE(BM_CapturePng, level1_default_up_libpng_swaps, Settings{1, Z_DEFAULT_STRATEGY, kUp, true})
    ->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level1_rle_up_libpng_swaps, Settings{1, Z_RLE, kUp, true})->Apply(spread);
BENCHMARK_CAPTURE(BM_CapturePng, level6_default_all, Settings{6, Z_DEFAULT_STRATEGY, kAll})->Apply(spread);

}  // namespace
