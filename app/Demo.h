#pragma once
// The scene object: the show it plays (its model and the show built from
// it), the layer the frame loop renders, the texture pool and the GL
// extension registry. Constructed once a rendering context is current.
#include <memory>
#include <string>

#include "image/TexturePool.h"
#include "layers/Layer.h"
#include "platform/GLExtensions.h"
#include "show/Show.h"

class SceneBuilder;
struct ScenePictures;

class Demo {
public:
    Demo() = default;  // the registry reads the driver's strings
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Sets the fixed renderer state, requires GL_ARB_multitexture and
    // uploads the show's pictures: those `builder` made while the context
    // was being made (its show becomes the scene's), or (null) those of
    // showModel (the built-in show unless set) made here. False ends the
    // program with exit code 1; `failure`, when given, then says why.
    bool init(SceneBuilder* builder = nullptr, std::string* failure = nullptr);

    // Replaces the textures by `pictures` (made for `model`, which becomes
    // the scene's show) in a new pool; the show is built again on its next
    // event. A picture that pictures.reused names takes over that texture of
    // the old pool; the others' pixels are released once uploaded (the
    // driver keeps its copy). False when a picture got no texture.
    bool usePictures(std::shared_ptr<const ShowModel> model, ScenePictures& pictures);

    // What the textures hold in the driver: 4 bytes a pixel.
    uint64_t textureBytes() const;

    Layer* root = nullptr;                // not owned; set by the timeline
    TexturePool* texturePool = nullptr;   // owned
    GLExtensions extensions;
    std::shared_ptr<const ShowModel> showModel;  // what the timeline plays
    std::unique_ptr<Show> show;                  // built from showModel by the timeline
};
