#include "app/SceneBuilder.h"

#include <signal.h>

#include "app/BuiltinPrograms.h"
#include "image/BuiltinImages.h"
#include "image/Gradient.h"
#include "image/PackedImage.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"

namespace {

// Runs the program on a fresh pool and keeps the packed picture; what
// uploadGeneratedImage does short of the upload.
bool makeGenerated(const TextureProgram& program, PixelImage& picture) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    // The runner packs straight into the picture, which stays ours.
    delete runner.image;
    runner.image = &picture;
    const bool made = runner.run(program);
    if (made) runner.pack(program);
    runner.image = nullptr;
    return made;
}

}  // namespace

void ScenePictures::build() {
    gradient.allocate(32, 32);
    fillGradient(gradient);
    const PackedImage* sources[] = {&packedImage1, &packedImage2, &packedImage0, &packedImage3};
    for (int i = 0; i < 4; ++i) decodePackedImage(*sources[i], packed[i]);
    const TextureProgram* programs[] = {&voteProgram, &loveProgram, &creditsProgram};
    for (int i = 0; i < 3; ++i) {
        generatedMade[i] = makeGenerated(*programs[i], generated[i]);
        generatedAlpha[i] = programs[i]->alphaLayer != -1;
    }
}

SceneBuilder::SceneBuilder() {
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
    static_cast<SceneBuilder*>(self)->pictures_.build();
    return nullptr;
}

ScenePictures& SceneBuilder::pictures() {
    if (running_) {
        pthread_join(worker_, nullptr);
        running_ = false;
        built_ = true;
    }
    if (!built_) {
        pictures_.build();
        built_ = true;
    }
    return pictures_;
}
