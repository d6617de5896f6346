#include "app/ShowReload.h"

#include <algorithm>

#include "app/Demo.h"
#include "app/SceneBuilder.h"
#include "app/ShowRead.h"
#include "app/Transport.h"
#include "tools/cli/PrintableText.h"

namespace {

constexpr uint32_t kIdlePollMs = 200;

}  // namespace

bool samePicture(const ShowPicture& x, const ShowPicture& y) {
    return x.file == y.file && x.builtin == y.builtin && x.path == y.path && x.filter == y.filter && x.wrap == y.wrap &&
           x.text == y.text && x.font == y.font && x.size == y.size && x.weight == y.weight;
}

bool samePictures(const ShowModel& a, const ShowModel& b) {
    return std::equal(a.pictures.begin(), a.pictures.end(), b.pictures.begin(), b.pictures.end(), samePicture);
}

std::vector<int32_t> keptPictures(const ShowModel& playing, const ShowModel& next, const std::set<std::string>& saved) {
    std::vector<int32_t> from(next.pictures.size(), -1);
    std::vector<bool> taken(playing.pictures.size(), false);
    for (size_t i = 0; i < next.pictures.size(); ++i) {
        const ShowPicture& picture = next.pictures[i];
        if (picture.file != PictureFile::None && saved.count(picture.path)) continue;
        for (size_t j = 0; j < playing.pictures.size(); ++j)
            if (!taken[j] && samePicture(playing.pictures[j], picture)) {
                taken[j] = true;
                from[i] = static_cast<int32_t>(j);
                break;
            }
    }
    return from;
}

ShowReload::ShowReload(Demo& demo, Transport& transport, std::string showPath, const PictureLimits& limits,
                       std::function<void(const std::string&)> report)
    : demo_(demo),
      transport_(transport),
      showPath_(std::move(showPath)),
      limits_(limits),
      report_(std::move(report)),
      watched_(demo.showModel) {
    watchFiles();
}

// Defined here because the unique_ptr needs the complete SceneBuilder, which the header only
// declares.
ShowReload::~ShowReload() = default;

void ShowReload::attach(FrameLoopHooks& hooks) {
    auto before = std::move(hooks.beforePass);
    // The hook captures this, so the ShowReload must outlive the hooks. The earlier beforePass is
    // called without a test and must be set before attach.
    hooks.beforePass = [this, before](int32_t& time, int32_t& nextEvent) {
        poll();
        before(time, nextEvent);
    };
    if (!hooks.waitMessage) return;
    // A paused show waits for messages: a save must still be seen.
    auto wait = std::move(hooks.waitMessage);
    hooks.waitMessage = [this, wait](uint32_t timeoutMs) {
        // A wait asked to last 1000 ms returns false after about 200, so the caller must be ready
        // to wait again.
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
        for (const std::string& file : saved)
            if (file != showPath_) saved_.insert(file);
        if (reading_ || (builder_ && abandoned_)) {
            stale_ = true;  // read again once that is done
        } else if (builder_) {
            // Pictures for a show already out of date: they are given up
            // (the worker stops at its next step) and the show read anew.
            builder_->abandon();
            abandoned_ = std::move(builder_);
            reread();
        } else {
            reread();
        }
    }
    if (abandoned_ && abandoned_->ready()) abandoned_.reset();
    if (reading_ && reading_->ready()) takeShow();
    if (builder_ && builder_->ready()) takePictures();
}

void ShowReload::reread() { reading_ = std::make_unique<ShowRead>(showPath_); }

void ShowReload::takeShow() {
    std::string error;
    const std::shared_ptr<ShowModel> model = reading_->take(error);
    const std::vector<std::string> included = reading_->failedIncludes();
    reading_.reset();
    if (stale_) {
        // Saved again meanwhile: what was read may be out of date.
        stale_ = false;
        reread();
        return;
    }
    if (!model) {
        // The files it included up to the fault are watched too, for the fix.
        if (included != failedIncludes_) {
            failedIncludes_ = included;
            watchFiles();
        }
        fault(error);
        return;
    }
    // The new show's files are the ones to watch from now on.
    watched_ = model;
    failedIncludes_.clear();
    watchFiles();
    // Pictures whose source is the same and whose file was not saved since
    // the playing show's were made keep their textures; only the rest are
    // made, beside the textures that play until they are ready.
    PictureReuse reuse;
    if (demo_.showModel) reuse.from = keptPictures(*demo_.showModel, *model, saved_);
    const bool allKept = demo_.showModel && model->pictures.size() == demo_.showModel->pictures.size() &&
                         std::all_of(reuse.from.begin(), reuse.from.end(), [n = 0](int32_t from) mutable {
                             return from == n++;
                         });
    if (allKept) {
        demo_.showModel = model;
        saved_.clear();
        transport_.replayNow();
        fixed();
        return;
    }
    reuse.held = demo_.textureBytes();
    builder_ = std::make_unique<SceneBuilder>(model, limits_, std::move(reuse));
}

void ShowReload::takePictures() {
    std::unique_ptr<SceneBuilder> builder = std::move(builder_);
    ScenePictures& pictures = builder->pictures();
    if (stale_) {
        // Saved again meanwhile: what was made may be out of date.
        stale_ = false;
        reread();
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
    saved_.clear();
    transport_.replayNow();
    fixed();
}

void ShowReload::fault(const std::string& message) {
    // Shown on the terminal and in the title: the file's bytes must not
    // reach either as they are.
    const std::string shown = printableText(message);
    if (shown == fault_) return;
    fault_ = shown;
    report_(shown);
}

void ShowReload::fixed() {
    if (fault_.empty()) return;
    fault_.clear();
    report_("");
}
