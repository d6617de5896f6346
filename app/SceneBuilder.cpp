#include "app/SceneBuilder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/BuiltinShow.h"
#include "app/ScenePictureFiles.h"

bool ScenePictures::build(const ShowModel& show, uint64_t memoryLimit) {
    pictures.clear();
    pictures.reserve(show.pictures.size());
    made = false;
    error.clear();
    uint64_t total = 0;
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        const ShowPicture& source = show.pictures[i];
        std::string why;
        pictures.push_back(std::make_unique<ScenePicture>());
        // Each file's reader keeps within what the pictures before it left.
        if (!makeScenePicture(source, *pictures[i], memoryLimit - total, why)) {
            // A file that is not there is named as it was looked for.
            if (source.file != PictureFile::None && access(source.path.c_str(), R_OK) != 0)
                why = "cannot open \"" + source.path + "\": " + std::strerror(errno);
            error = (source.showFile.empty() ? show.source : source.showFile) + ":" + std::to_string(source.line) + ":" +
                    std::to_string(source.column) + ": picture '" + source.name + "': " + why;
            pictures.clear();
            return false;
        }
        total += static_cast<uint64_t>(pictures[i]->pixels.width) * pictures[i]->pixels.height * 4;
        if (total > memoryLimit) {
            error = show.source + ": " + overMemoryLimit("its pictures", total, memoryLimit);
            pictures.clear();
            return false;
        }
    }
    made = true;
    return true;
}

SceneBuilder::SceneBuilder(std::shared_ptr<const ShowModel> show, uint64_t memoryLimit)
    : show_(show ? std::move(show) : builtinShowModel()), memoryLimit_(memoryLimit) {
    // Signals stay with the main thread, where the show handles them: the
    // worker starts with all of them blocked.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    running_ = pthread_create(&worker_, nullptr, &SceneBuilder::work, this) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SceneBuilder::~SceneBuilder() {
    if (running_) pthread_join(worker_, nullptr);
}

void* SceneBuilder::work(void* self) {
    auto* builder = static_cast<SceneBuilder*>(self);
    if (builder->show_) builder->pictures_.build(*builder->show_, builder->memoryLimit_);
    builder->finished_ = true;
    return nullptr;
}

bool SceneBuilder::ready() { return !running_ || finished_; }

ScenePictures& SceneBuilder::pictures() {
    if (running_) {
        pthread_join(worker_, nullptr);
        running_ = false;
        built_ = true;
    }
    if (!built_) {
        if (show_) pictures_.build(*show_, memoryLimit_);
        built_ = true;
    }
    if (!show_ && pictures_.error.empty()) pictures_.error = "the built-in show does not read";
    return pictures_;
}
