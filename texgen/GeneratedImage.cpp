#include "texgen/GeneratedImage.h"

#include "image/TexturePool.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

bool generateImageTo(Texture& texture, const TextureProgram& program) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    const bool done = runner.runAndUpload(program, texture);
    delete runner.image;
    runner.image = nullptr;
    pool.clear();
    return done;
}

int32_t uploadGeneratedImage(const TextureProgram& program) {
    TexturePool* textures = TexturePool::current;
    if (!textures || !validateProgram(program).ok()) return -1;
    const int32_t slot = textures->createSlot();
    if (slot != -1) generateImageTo(*textures->get(slot), program);
    return slot;
}
