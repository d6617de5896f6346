#pragma once
// The scene object: the layer the frame loop renders, the texture pool and
// the GL extension registry. Constructed once a rendering context is current.
#include "image/TexturePool.h"
#include "layers/Layer.h"
#include "platform/GLExtensions.h"

class SceneBuilder;

class Demo {
public:
    Demo() = default;  // the registry reads the driver's strings
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Sets the fixed renderer state, requires GL_ARB_multitexture and
    // uploads the scene's pictures: those `builder` made while the context was
    // being made, or (null) made here. False ends the program with exit code 1.
    bool init(SceneBuilder* builder = nullptr);

    Layer* root = nullptr;                // not owned; set by the timeline
    TexturePool* texturePool = nullptr;   // owned
    GLExtensions extensions;
};
