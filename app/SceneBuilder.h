#pragma once
// A show's pictures as pixels: all of the scene's set-up that needs no GL
// (the built-in pictures, decoded or generated, and the maker's files read,
// decoded or run), made on a worker thread while the window and its context
// are being made, or while a reloaded show keeps playing. Demo uploads them
// once the context is current.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/MemoryLimit.h"
#include "image/PixelImage.h"
#include "show/ShowModel.h"

struct ScenePicture {
    PixelImage pixels;
    bool alpha = true;   // uploaded with an alpha channel (GL_RGBA8), else GL_RGB8
    int32_t filter = 1;  // as Texture
    int32_t wrap = 1;
};

struct ScenePictures {
    // Makes every picture of `show`, in its order, on the calling thread.
    // False with one line ("SHOW:LINE:COLUMN: picture 'NAME': why") at the
    // first that cannot be made; all of them together may take at most
    // `memoryLimit` bytes.
    bool build(const ShowModel& show, uint64_t memoryLimit = defaultMemoryLimit);

    std::vector<std::unique_ptr<ScenePicture>> pictures;  // pixels are not copied
    bool made = false;
    std::string error;
};

class SceneBuilder {
public:
    // Starts the worker on the show's pictures (the built-in show's without
    // one); if no thread can be started, pictures() does the work.
    explicit SceneBuilder(std::shared_ptr<const ShowModel> show = nullptr, uint64_t memoryLimit = defaultMemoryLimit);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Whether the worker is done (pictures() will not wait).
    bool ready();
    // Waits for the worker and hands over its pictures.
    ScenePictures& pictures();
    const std::shared_ptr<const ShowModel>& show() const { return show_; }

private:
    static void* work(void* self);

    std::shared_ptr<const ShowModel> show_;
    uint64_t memoryLimit_;
    ScenePictures pictures_;
    pthread_t worker_{};
    bool running_ = false;
    bool built_ = false;
    std::atomic<bool> finished_{false};  // the worker is done
};
