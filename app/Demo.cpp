/*
 * Turns a show's pictures into driver textures and keeps model, pool and built show matching one
 * another. init checks the driver, settles which model and pictures to use and hands both to
 * usePictures, which fills a fresh pool. Whatever layers pointed into the old pool is dropped
 * first, and the old pool goes last.
 */
#include "app/Demo.h"

#include <GL/gl.h>

#include "app/BuiltinShow.h"
#include "app/SceneBuilder.h"
#include "layers/SceneState.h"

namespace {

constexpr int32_t kPoolSlots = 100;
constexpr int32_t kEnvModulate = 1;

}  // namespace

Demo::~Demo() {
    // The layers hold textures of the pool: they go first.
    root = nullptr;
    show.reset();
    delete texturePool;
}

bool Demo::init(SceneBuilder* builder, std::string* failure) {
    root = nullptr;
    setSceneState();

    if (!extensions.loadExtension("GL_ARB_multitexture")) {
        if (failure) *failure = "cannot set up the scene: the OpenGL driver must offer GL_ARB_multitexture";
        return false;
    }

    std::shared_ptr<const ShowModel> model = builder ? builder->show() : showModel ? showModel : builtinShowModel();
    ScenePictures madeHere;
    if (!builder && model) madeHere.build(*model);
    ScenePictures& pictures = builder ? builder->pictures() : madeHere;
    if (!model || !pictures.made) {
        if (failure) *failure = !model ? "the built-in show does not read" : pictures.error;
        return false;
    }
    // A false result does not roll back: the new pool and model are already in place and the old
    // ones are gone.
    const bool complete = usePictures(model, pictures);
    if (!complete && failure) *failure = "cannot set up the scene: a picture got no texture";
    return complete;
}

bool Demo::usePictures(std::shared_ptr<const ShowModel> model, ScenePictures& pictures) {
    root = nullptr;
    show.reset();
    // Kept alive through the loop, which may still take textures out of it.
    TexturePool* old = texturePool;
    texturePool = new TexturePool(kPoolSlots);
    showModel = std::move(model);
    // The show's background: what every frame is cleared to.
    glClearColor(showModel->background[0], showModel->background[1], showModel->background[2], 1.0f);
    // Each picture in the next slot, in the show's order, with its settings;
    // one the reload kept takes over the old slot's texture as it is.
    bool complete = true;
    for (size_t i = 0; i < pictures.pictures.size(); ++i) {
        const int32_t slot = texturePool->createSlot();
        if (slot < 0) {
            complete = false;
            continue;
        }
        // A short list or a negative entry means upload. With reused = {3, -1} and three pictures,
        // the first takes old slot 3 and the other two are uploaded.
        const int32_t from = i < pictures.reused.size() ? pictures.reused[i] : -1;
        if (from >= 0) {
            if (old && from < old->capacity && old->textures[from]) {
                // Ownership moves: the new slot's own texture makes way, and the old entry is
                // nulled so that one pool holds the texture. A second picture naming the same slot
                // finds null and makes the result false.
                delete texturePool->textures[slot];
                texturePool->textures[slot] = old->textures[from];
                old->textures[from] = nullptr;
            } else {
                complete = false;
            }
            continue;
        }
        ScenePicture& picture = *pictures.pictures[i];
        Texture* texture = texturePool->get(slot);
        texture->internalFormat = picture.alpha ? 1 : 0;
        texture->filter = picture.filter;
        texture->wrap = picture.wrap;
        texture->envMode = kEnvModulate;
        texture->upload(picture.pixels);
        // The driver holds its own copy: the pixels need not outlive it.
        picture.pixels.release();
    }
    delete old;
    return complete;
}

// Widened before multiplying, so large sizes do not overflow 32 bits; a 1024 x 1024 texture counts
// 4194304.
uint64_t Demo::textureBytes() const {
    uint64_t bytes = 0;
    if (!texturePool) return 0;
    for (int32_t i = 0; i < texturePool->capacity; ++i)
        if (const Texture* texture = texturePool->textures[i])
            bytes += static_cast<uint64_t>(texture->width) * static_cast<uint64_t>(texture->height) * 4;
    return bytes;
}
