// What a live edit costs before its picture is on the screen, for a show
// whose pictures did not change (the common case: a key moved, a layer
// added): the show file read and checked again, its pictures compared with
// the playing show's, and the show built anew and replayed to where it stood.
//   Reload/T   the built-in show's text (shows/velta.show) as a file, reloaded
//              and replayed to T ms
// Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/BuiltinShow.h"
#include "app/Demo.h"
#include "app/ShowReload.h"
#include "app/ShowSeek.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "show/ShowFile.h"

namespace {

// One window, scene and show file for every case: they are not what is measured.
struct Scene {
    GLWindowClass windowClass;
    GLWindow window{windowClass};
    Demo* demo = nullptr;
    std::string path;
    bool ready = false;

    Scene() {
        char name[] = "/tmp/velta-reload-XXXXXX.show";
        const int fd = mkstemps(name, 5);
        if (fd < 0) return;
        path = name;
        const std::string_view text = builtinShowText();
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written || !window.create(640, 480, false, "velta", 24, 8, 24, 8)) return;
        demo = new Demo();
        ready = demo->init();
    }
    ~Scene() {
        delete demo;
        window.close();
        if (!path.empty()) std::remove(path.c_str());
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void Reload(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no GL window, scene or show file");
    const int32_t target = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        auto model = std::make_shared<ShowModel>();
        std::string error;
        if (!loadShowFile(s.path, *model, &error)) return state.SkipWithError(error.c_str());
        if (!samePictures(*s.demo->showModel, *model)) return state.SkipWithError("the pictures differ");
        s.demo->showModel = model;
        benchmark::DoNotOptimize(replayShowTo(*s.demo, target));
    }
}

BENCHMARK(Reload)->Arg(40000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
