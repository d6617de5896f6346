#pragma once
// The scene's eight pictures as pixels: all of the scene's set-up that needs
// no GL (the gradient, the four packed pictures decoded, the three texture
// programs run with their fonts), made on a worker thread while the window
// and its context are being made. Demo::init uploads them once the context
// is current.
#include <pthread.h>

#include "image/PixelImage.h"

struct ScenePictures {
    // Makes every picture on the calling thread.
    void build();

    PixelImage gradient;
    PixelImage packed[4];      // in slot order: pictures 1, 2, 0, 3
    PixelImage generated[3];   // vote, love, credits
    bool generatedMade[3] = {};  // false: the program was refused, nothing made
    bool generatedAlpha[3] = {};  // uploaded with an alpha channel
};

class SceneBuilder {
public:
    SceneBuilder();  // starts the worker (or, if no thread can be started, leaves the work to pictures())
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Waits for the worker and hands over its pictures.
    ScenePictures& pictures();

private:
    static void* work(void* self);

    ScenePictures pictures_;
    pthread_t worker_{};
    bool running_ = false;
    bool built_ = false;
};
