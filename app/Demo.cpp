#include "app/Demo.h"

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
    const bool complete = usePictures(model, pictures);
    if (!complete && failure) *failure = "cannot set up the scene: a picture got no texture";
    return complete;
}

bool Demo::usePictures(std::shared_ptr<const ShowModel> model, ScenePictures& pictures) {
    root = nullptr;
    show.reset();
    delete texturePool;
    texturePool = new TexturePool(kPoolSlots);
    showModel = std::move(model);
    // Each picture in the next slot, in the show's order, with its settings.
    bool complete = true;
    for (const std::unique_ptr<ScenePicture>& picture : pictures.pictures) {
        const int32_t slot = texturePool->createSlot();
        if (slot < 0) {
            complete = false;
            continue;
        }
        Texture* texture = texturePool->get(slot);
        texture->internalFormat = picture->alpha ? 1 : 0;
        texture->filter = picture->filter;
        texture->wrap = picture->wrap;
        texture->envMode = kEnvModulate;
        texture->upload(picture->pixels);
    }
    return complete;
}
