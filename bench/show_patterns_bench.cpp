// What a show in musical time costs to read: a pattern played on every
// twentieth of a beat until it has placed 100 000 events (the most a show may
// have), each a keyed track, read from its text and built.
//   Read/100000    the text read: the pattern's blocks placed, each time
//                  worked out from its own beat number, put in time order
//   Build/100000   the same read, then the show's layers built from it
// Needs no display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "show/Show.h"
#include "show/ShowReader.h"

namespace {

// `count` events in all: the block at 0s and the pattern's.
std::string patternShow(int count) {
    return "show length=3600s bpm=128\n"
           "sprite s\n"
           "slot a\n"
           "pattern tick\n"
           "  at 0b\n"
           "  keys s.alpha curve=ease 0b=1 0.025b=0\n"
           "end\n"
           "at 0s\n"
           "put s slot=a\n"
           "play tick at=1:1 every=0.05b count=" +
           std::to_string(count - 1) + "\n";
}

void Read(benchmark::State& state) {
    const std::string text = patternShow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ShowModel model;
        ShowError error;
        if (!readShow(text, "", model, &error)) return state.SkipWithError(error.message.c_str());
        benchmark::DoNotOptimize(model.events.data());
    }
}

void Build(benchmark::State& state) {
    const std::string text = patternShow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto model = std::make_shared<ShowModel>();
        if (!readShow(text, "", *model, nullptr)) return state.SkipWithError("the show does not read");
        Show show(model);
        benchmark::DoNotOptimize(&show);
    }
}

}  // namespace

BENCHMARK(Read)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Build)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
