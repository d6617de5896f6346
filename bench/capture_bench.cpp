// Whole-show capture at 60 frames a second, to PNG files and to an MP4 with
// its soundtrack, timed as a whole velta process (a capture runs once per
// process: the show's layers are static). The target is at most half the
// show's length. The soundtrack is made here (a tone as long as the show, with
// sox and lame, as the tests make theirs) and velta runs in its folder, so
// the video is always measured with its audio, never the silent path:
//   build/release/bench/velta-bench-capture
// Five repetitions each, reported as min, median and max; child_cpu_s is the
// velta process's CPU time over all its threads (and ffmpeg's, for MP4).
// VELTA_BINARY overrides where velta is looked for (next to or above this program).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BuiltinShow.h"
#include "bench/VeltaBinary.h"
#include "capture/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

double showSeconds() { return builtinShowModel()->lengthMs / 1000.0; }

// A folder holding tundrawaves.mp3, made once per benchmark run.
const fs::path& soundtrackFolder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("velta-capture-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string wav = (dir / "tone.wav").string();
        const std::string mp3 = (dir / "tundrawaves.mp3").string();
        const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(showSeconds()) +
                                 " sine 440 vol 0.3 && lame --quiet -b 192 '" + wav + "' '" + mp3 + "'";
        if (std::system(make.c_str()) != 0) fs::remove(mp3);
        fs::remove(wav);
        return dir;
    }();
    return folder;
}

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void capture(benchmark::State& state, const std::string& target) {
    const fs::path& folder = soundtrackFolder();
    if (!fs::exists(folder / "tundrawaves.mp3")) return state.SkipWithError("sox and lame could not make the soundtrack");
    const fs::path out = folder / "out";
    const std::string velta = veltaBinary();
    // velta reads the soundtrack from the folder it is started in.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        const double cpuBefore = childCpuSeconds();
        state.ResumeTiming();
        ChildProcess run;
        if (!run.start({velta, "--capture", (out / target).string(), "--fps", "60"}, false, "") || !run.finish()) {
            state.SkipWithError(("velta --capture failed: " + velta).c_str());
            break;
        }
        cpu += childCpuSeconds() - cpuBefore;
    }
    fs::current_path(before);
    fs::remove_all(out);
    state.counters["show_s"] = showSeconds();
    state.counters["child_cpu_s"] = cpu;
}

void BM_CaptureWholeShowPng(benchmark::State& state) { capture(state, "%05d.png"); }
void BM_CaptureWholeShowMp4(benchmark::State& state) { capture(state, "show.mp4"); }

void spread(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(5);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

BENCHMARK(BM_CaptureWholeShowPng)->Apply(spread);
BENCHMARK(BM_CaptureWholeShowMp4)->Apply(spread);

// The soundtrack's folder goes when the program ends.
struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("velta-capture-bench-" + std::to_string(getpid())), ignored);
    }
} removeFolder;

}  // namespace
