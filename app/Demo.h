#pragma once
// The scene object: the layer the frame loop renders, the texture pool and
// the GL extension registry. Constructed once a rendering context is current.
#include "image/TexturePool.h"
#include "layers/Layer.h"
#include "platform/GLExtensions.h"

class Demo {
public:
    Demo() = default;  // the registry reads the driver's strings
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Sets the fixed renderer state and requires GL_ARB_multitexture; false
    // ends the program with exit code 1.
    bool init();

    Layer* root = nullptr;                // not owned; set by the timeline
    TexturePool* texturePool = nullptr;   // owned
    GLExtensions extensions;
};
