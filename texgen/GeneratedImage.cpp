/*
 * Runs a texture program on layers that live only for the call and delivers the result as a
 * picture, a texture or a pool slot. Each function builds on the one before it, and a run that
 * reports failure is neither packed nor uploaded.
 */
#include "texgen/GeneratedImage.h"

#include "image/TexturePool.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

bool generateImage(const TextureProgram& program, PixelImage& picture, const std::function<bool()>& stop) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    // The runner packs straight into the caller's picture.
    delete runner.image;
    runner.image = &picture;
    const bool made = runner.run(program, stop);
    if (made) runner.pack(program);
    // The picture stays the caller's, so the runner lets go of it before it is destroyed.
    runner.image = nullptr;
    pool.clear();
    return made;
}

bool generateImageTo(Texture& texture, const TextureProgram& program) {
    PixelImage picture;
    if (!generateImage(program, picture)) return false;
    texture.internalFormat = program.alphaLayer == -1 ? 0 : 1;
    texture.upload(picture);
    return true;
}

int32_t uploadGeneratedImage(const TextureProgram& program) {
    TexturePool* textures = TexturePool::current;
    if (!textures || !validateProgram(program).ok()) return -1;
    const int32_t slot = textures->createSlot();
    if (slot != -1) generateImageTo(*textures->get(slot), program);
    return slot;
}
