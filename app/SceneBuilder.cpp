#include "app/SceneBuilder.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "app/BuiltinShow.h"
#include "app/ScenePictureFiles.h"
#include "signals/Interrupts.h"

namespace {

// How long a destroyed builder waits for its worker to stop before leaving
// it: well within the second every way out may take, for two of them.
constexpr auto kStopWait = std::chrono::milliseconds(200);
constexpr auto kPollStep = std::chrono::milliseconds(5);

std::string place(const ShowModel& show, const ShowPicture& source) {
    // A picture declared in an included file is placed in that file.
    return (source.showFile.empty() ? show.source : source.showFile) + ":" + std::to_string(source.line) + ":" + std::to_string(source.column) + ": picture '" +
           source.name + "': ";
}

// A reload makes its pictures beside the playing show's textures: when that
// is what left too little, the line says so.
std::string heldNote(const std::string& reason, const std::string& asRead, uint64_t held) {
    if (held == 0 || reason == asRead) return "";
    return " (the playing show's pictures hold " + describeBytes(held) + " of it until these replace them)";
}

}  // namespace

bool ScenePictures::build(const ShowModel& show, const PictureLimits& limits, const PictureReuse& reuse,
                          const std::function<bool()>& stop) {
    pictures.clear();
    pictures.reserve(show.pictures.size());
    reused.assign(show.pictures.size(), -1);
    made = false;
    error.clear();
    uint64_t total = reuse.held;
    for (size_t i = 0; i < show.pictures.size(); ++i) {
        const ShowPicture& source = show.pictures[i];
        pictures.push_back(nullptr);
        if (i < reuse.from.size() && reuse.from[i] >= 0) {
            reused[i] = reuse.from[i];
            continue;
        }
        if (stop && stop()) {
            error = "stopped";
            pictures.clear();
            return false;
        }
        pictures[i] = std::make_unique<ScenePicture>();
        std::string why;
        // Each file's reader keeps within what the pictures before it left.
        const uint64_t left = total < limits.memory ? limits.memory - total : 0;
        if (!makeScenePicture(source, *pictures[i], {left, limits.work}, stop, why)) {
            const std::string reason = inShareOfMemoryLimit(why, left, limits.memory);
            error = stop && stop() ? "stopped" : place(show, source) + reason + heldNote(reason, why, reuse.held);
            pictures.clear();
            return false;
        }
        total += static_cast<uint64_t>(pictures[i]->pixels.width) * pictures[i]->pixels.height * 4;
        if (total > limits.memory) {
            error = place(show, source) +
                    overMemoryLimit(reuse.held ? "the new pictures with those the playing show holds"
                                               : "this picture with those before it",
                                    total, limits.memory);
            pictures.clear();
            return false;
        }
    }
    made = true;
    return true;
}

void SceneBuilder::Job::run() {
    if (show)
        pictures.build(*show, limits, reuse, [this] { return abandoned.load() || interruptSignal() != 0; });
    finished = true;
}

SceneBuilder::SceneBuilder(std::shared_ptr<const ShowModel> show, const PictureLimits& limits, PictureReuse reuse)
    : job_(std::make_shared<Job>()) {
    job_->show = show ? std::move(show) : builtinShowModel();
    job_->limits = limits;
    job_->reuse = std::move(reuse);
    // Signals stay with the main thread, where the show handles them: the
    // worker starts with all of them blocked.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    auto* shared = new std::shared_ptr<Job>(job_);
    running_ = pthread_create(&worker_, nullptr, &SceneBuilder::work, shared) == 0;
    if (!running_) delete shared;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SceneBuilder::~SceneBuilder() {
    if (!running_) return;
    job_->abandoned = true;
    const auto until = std::chrono::steady_clock::now() + kStopWait;
    while (!job_->finished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPollStep);
    if (job_->finished) pthread_join(worker_, nullptr);
    else pthread_detach(worker_);  // it ends by itself, on its own copy of the job
}

void* SceneBuilder::work(void* shared) {
    const std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(shared));
    (*job)->run();
    return nullptr;
}

bool SceneBuilder::ready() const { return !running_ || job_->finished; }

bool SceneBuilder::wait(const std::function<bool()>& keepWaiting) {
    while (!ready()) {
        if (!keepWaiting()) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

ScenePictures& SceneBuilder::pictures() {
    if (running_) {
        pthread_join(worker_, nullptr);
        running_ = false;
        built_ = true;
    }
    if (!built_) {
        job_->run();
        built_ = true;
    }
    if (!job_->show && job_->pictures.error.empty()) job_->pictures.error = "the built-in show does not read";
    return job_->pictures;
}
