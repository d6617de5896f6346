#include "app/Demo.h"

#include <GL/gl.h>

#include "app/SceneBuilder.h"
#include "image/Upload.h"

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

bool Demo::init(SceneBuilder* builder) {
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
    ScenePictures madeHere;
    if (!builder) madeHere.build();
    ScenePictures& pictures = builder ? builder->pictures() : madeHere;
    bool complete = uploadImage(pictures.gradient) >= 0;

    // Slots 1 to 4 take the pictures in the order 1, 2, 0, 3; only the
    // opening picture (slot 4) keeps linear filtering.
    for (int i = 0; i < 4; ++i) {
        const int32_t slot = uploadImage(pictures.packed[i]);
        complete &= slot >= 0;
        adjust(*texturePool, slot, i < 3);
    }

    // Slots 5 to 7: the generated pictures, RGB unless the program has an
    // alpha layer. A program that was refused takes no slot.
    for (int i = 0; i < 3; ++i) {
        if (!pictures.generatedMade[i]) {
            complete = false;
            continue;
        }
        const int32_t slot = texturePool->createSlot();
        complete &= slot >= 0;
        if (slot < 0) continue;
        Texture* texture = texturePool->get(slot);
        texture->internalFormat = pictures.generatedAlpha[i] ? 1 : 0;
        texture->upload(pictures.generated[i]);
        texture->wrap = kWrapClampToEdge;
        texture->applySettings();
    }
    return complete;
}
