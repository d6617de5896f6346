// Whole-show capture at 60 frames a second, to PNG files and to an MP4 with
// its soundtrack, timed as a whole velta process (a capture runs once per
// process: the show's layers are static). The show lasts 46 s; the target is
// at most half of that. Run from the source root so tundrawaves.mp3 is found:
//   build/capture-rel/bench/velta-bench-capture --benchmark_repetitions=3
// VELTA_BINARY overrides where velta is looked for (next to or above this program).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr double kShowSeconds = 46.0;

std::string veltaBinary() {
    if (const char* given = std::getenv("VELTA_BINARY")) return given;
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const fs::path dir = fs::path(std::string(self, length > 0 ? static_cast<size_t>(length) : 0)).parent_path();
    for (const fs::path& candidate : {dir / "velta", dir.parent_path() / "velta"})
        if (fs::exists(candidate)) return candidate.string();
    return "velta";
}

void capture(benchmark::State& state, const std::string& target) {
    const fs::path dir = fs::temp_directory_path() / ("velta-capture-bench-" + std::to_string(getpid()));
    const std::string velta = veltaBinary();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        state.ResumeTiming();
        ChildProcess run;
        if (!run.start({velta, "--capture", (dir / target).string(), "--fps", "60"}, false, "") || !run.finish()) {
            state.SkipWithError(("velta --capture failed: " + velta).c_str());
            break;
        }
    }
    fs::remove_all(dir);
    state.counters["show_s"] = kShowSeconds;
}

void BM_CaptureWholeShowPng(benchmark::State& state) { capture(state, "%05d.png"); }
void BM_CaptureWholeShowMp4(benchmark::State& state) { capture(state, "show.mp4"); }

BENCHMARK(BM_CaptureWholeShowPng)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CaptureWholeShowMp4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
