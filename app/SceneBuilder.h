#pragma once
// A show's pictures as pixels: all of the scene's set-up that needs no GL
// (the built-in pictures, decoded or generated, and the maker's files read,
// decoded or run), made on a worker thread while the window and its context
// are being made, or while a reloaded show keeps playing. Demo uploads them
// once the context is current.
//
// Nobody waits on the worker for good: it stops between pictures and between
// a program's operations once it is abandoned or a signal is recorded, and
// one that is abandoned while it is still inside a long step finishes on its
// own, holding its own copy of what it works on.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PictureLimits.h"
#include "image/PixelImage.h"
#include "show/ShowModel.h"

struct ScenePicture {
    PixelImage pixels;
    bool alpha = true;   // uploaded with an alpha channel (GL_RGBA8), else GL_RGB8
    int32_t filter = 1;  // as Texture
    int32_t wrap = 1;
};

// What a reload keeps of the playing show's pictures.
struct PictureReuse {
    // For each picture of the new show: the index of the playing show's
    // picture whose texture it takes over unchanged, or -1 to make it.
    std::vector<int32_t> from;
    // The bytes the playing show's textures hold while the new pictures are
    // made (they go once these are swapped in): counted with them.
    uint64_t held = 0;
};

struct ScenePictures {
    // Makes every picture of `show`, in its order, on the calling thread
    // (those `reuse` takes over stay null). False with one line
    // ("SHOW:LINE:COLUMN: picture 'NAME': why") at the first that cannot be
    // made; all of them together, with reuse.held, may take at most
    // limits.memory bytes, each program at most limits.work value steps.
    // `stop`, when set, is asked between pictures and between a program's
    // operations: true ends the build (false, "stopped").
    bool build(const ShowModel& show, const PictureLimits& limits = {}, const PictureReuse& reuse = {},
               const std::function<bool()>& stop = {});

    std::vector<std::unique_ptr<ScenePicture>> pictures;  // pixels are not copied
    std::vector<int32_t> reused;  // as PictureReuse::from, one for each picture
    bool made = false;
    std::string error;
};

class SceneBuilder {
public:
    // Starts the worker on the show's pictures (the built-in show's without
    // one); if no thread can be started, pictures() does the work.
    explicit SceneBuilder(std::shared_ptr<const ShowModel> show = nullptr, const PictureLimits& limits = {},
                          PictureReuse reuse = {});
    // Stops the worker: waits for it a moment, then leaves it to end alone.
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Whether the worker is done (pictures() will not wait).
    bool ready() const;
    // Asks the worker to stop at its next step, without waiting for it.
    void abandon() { job_->abandoned = true; }
    // Waits for the worker while `keepWaiting` (asked every few milliseconds)
    // says so; true once it is done, false when the wait was given up.
    bool wait(const std::function<bool()>& keepWaiting);
    // Waits for the worker and hands over its pictures.
    ScenePictures& pictures();
    const std::shared_ptr<const ShowModel>& show() const { return job_->show; }

private:
    struct Job {
        std::shared_ptr<const ShowModel> show;
        PictureLimits limits;
        PictureReuse reuse;
        ScenePictures pictures;
        std::atomic<bool> finished{false};
        std::atomic<bool> abandoned{false};
        void run();
    };
    static void* work(void* job);

    std::shared_ptr<Job> job_;
    pthread_t worker_{};
    bool running_ = false;
    bool built_ = false;
};
