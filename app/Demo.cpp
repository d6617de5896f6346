#include "app/Demo.h"

#include <GL/gl.h>

#include "app/BuiltinPrograms.h"
#include "image/BuiltinImages.h"
#include "image/Gradient.h"
#include "image/PixelImage.h"
#include "image/Upload.h"
#include "texgen/GeneratedImage.h"

namespace {

constexpr int32_t kWrapClampToEdge = 2;
constexpr int32_t kFilterNearest = 0;
constexpr int32_t kEnvModulate = 1;

// Adjusts the texture just uploaded (still bound). The slot numbers are those
// a fresh pool hands out; a failed upload has nothing to adjust.
void adjust(TexturePool& pool, int32_t slot, bool nearest) {
    if (slot < 0) return;
    Texture* texture = pool.get(slot);
    texture->wrap = kWrapClampToEdge;
    if (nearest) texture->filter = kFilterNearest;
    texture->envMode = kEnvModulate;
    texture->applySettings();
}

}  // namespace

Demo::~Demo() { delete texturePool; }

bool Demo::init() {
    root = nullptr;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    if (!extensions.loadExtension("GL_ARB_multitexture")) return false;

    texturePool = new TexturePool(100);
    bool complete = true;

    PixelImage gradient;
    gradient.allocate(32, 32);
    fillGradient(gradient);
    complete &= uploadImage(gradient) >= 0;

    // Slots 1 to 4 take the pictures in the order 1, 2, 0, 3; only the
    // opening picture (slot 4) keeps linear filtering.
    const PackedImage* pictures[] = {&packedImage1, &packedImage2, &packedImage0, &packedImage3};
    for (int i = 0; i < 4; ++i) {
        const int32_t slot = uploadPackedImage(*pictures[i]);
        complete &= slot >= 0;
        adjust(*texturePool, slot, i < 3);
    }

    const TextureProgram* programs[] = {&voteProgram, &loveProgram, &creditsProgram};
    for (const TextureProgram* program : programs) {
        const int32_t slot = uploadGeneratedImage(*program);
        complete &= slot >= 0;
        if (slot < 0) continue;
        Texture* texture = texturePool->get(slot);
        texture->wrap = kWrapClampToEdge;
        texture->applySettings();
    }
    return complete;
}
