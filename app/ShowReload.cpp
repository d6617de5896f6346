#include "app/ShowReload.h"

#include <algorithm>

#include "app/Demo.h"
#include "app/SceneBuilder.h"
#include "app/Transport.h"
#include "show/ShowFile.h"

namespace {

constexpr uint32_t kIdlePollMs = 200;

}  // namespace

bool samePictures(const ShowModel& a, const ShowModel& b) {
    return std::equal(a.pictures.begin(), a.pictures.end(), b.pictures.begin(), b.pictures.end(),
                      [](const ShowPicture& x, const ShowPicture& y) {
                          return x.file == y.file && x.builtin == y.builtin && x.path == y.path &&
                                 x.filter == y.filter && x.wrap == y.wrap;
                      });
}

ShowReload::ShowReload(Demo& demo, Transport& transport, std::string showPath, uint64_t memoryLimit,
                       std::function<void(const std::string&)> report)
    : demo_(demo),
      transport_(transport),
      showPath_(std::move(showPath)),
      memoryLimit_(memoryLimit),
      report_(std::move(report)),
      watched_(demo.showModel) {
    watchFiles();
}

ShowReload::~ShowReload() = default;

void ShowReload::attach(FrameLoopHooks& hooks) {
    auto before = std::move(hooks.beforePass);
    hooks.beforePass = [this, before](int32_t& time, int32_t& nextEvent) {
        poll();
        before(time, nextEvent);
    };
    if (!hooks.waitMessage) return;
    // A paused show waits for messages: a save must still be seen.
    auto wait = std::move(hooks.waitMessage);
    hooks.waitMessage = [this, wait](uint32_t timeoutMs) {
        if (wait(std::min(timeoutMs, kIdlePollMs))) return true;
        poll();
        return false;
    };
}

void ShowReload::watchFiles() {
    std::vector<std::string> files = {showPath_};
    if (watched_) {
        files.insert(files.end(), watched_->files.begin(), watched_->files.end());
        files.insert(files.end(), watched_->includes.begin(), watched_->includes.end());
    }
    files.insert(files.end(), failedIncludes_.begin(), failedIncludes_.end());
    std::string error;
    if (!watch_.watch(files, &error)) fault(error);
}

void ShowReload::poll() {
    const std::vector<std::string> saved = watch_.changes();
    if (!saved.empty()) {
        // An included show file is read with the show, not made as a picture.
        const bool picturesSaved = std::any_of(saved.begin(), saved.end(), [this](const std::string& file) {
            return file != showPath_ && (!watched_ || std::find(watched_->includes.begin(), watched_->includes.end(),
                                                                file) == watched_->includes.end());
        });
        if (builder_) stale_ = true;  // read again once the pictures under way are done
        else reread(picturesSaved);
    }
    if (builder_ && builder_->ready()) takePictures();
}

void ShowReload::reread(bool picturesSaved) {
    auto model = std::make_shared<ShowModel>();
    std::string error;
    if (!loadShowFile(showPath_, *model, &error)) {
        // The files it included up to the fault are watched too, for the fix.
        if (model->includes != failedIncludes_) {
            failedIncludes_ = model->includes;
            watchFiles();
        }
        fault(error);
        return;
    }
    // The new show's files are the ones to watch from now on.
    watched_ = model;
    failedIncludes_.clear();
    watchFiles();
    if (!picturesSaved && demo_.showModel && samePictures(*demo_.showModel, *model)) {
        demo_.showModel = model;
        transport_.replayNow();
        fixed();
        return;
    }
    builder_ = std::make_unique<SceneBuilder>(model, memoryLimit_);
}

void ShowReload::takePictures() {
    std::unique_ptr<SceneBuilder> builder = std::move(builder_);
    ScenePictures& pictures = builder->pictures();
    if (stale_) {
        // Saved again meanwhile: what was made may be out of date.
        stale_ = false;
        reread(true);
        return;
    }
    if (!pictures.made) {
        fault(pictures.error);
        return;
    }
    if (!demo_.usePictures(builder->show(), pictures)) {
        fault(showPath_ + ": a picture got no texture");
        return;
    }
    transport_.replayNow();
    fixed();
}

void ShowReload::fault(const std::string& message) {
    if (message == fault_) return;
    fault_ = message;
    report_(message);
}

void ShowReload::fixed() {
    if (fault_.empty()) return;
    fault_.clear();
    report_("");
}
