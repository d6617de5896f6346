#pragma once
// One run of a texture program over a layer pool, and its packed result.
#include <functional>

#include "image/PixelImage.h"
#include "image/Texture.h"
#include "texgen/GenLayerPool.h"
#include "texgen/TextureProgram.h"

class ProgramRunner {
public:
    // The pool is borrowed; the runner owns a fresh, empty image.
    explicit ProgramRunner(GenLayerPool* pool);
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // Validates the program and readies the pool for it: a pool of another
    // size is emptied and takes the program's size, then grows to layerCount
    // layers (layers of the same size keep their values). False when the
    // program is malformed; the pool is then untouched.
    bool prepare(const TextureProgram& program);
    // prepare, then opCount instructions. False (nothing runs) for a malformed
    // program, and when `stop` (asked before each instruction) says so.
    bool run(const TextureProgram& program, const std::function<bool()>& stop = {});
    // Packs the program's colour layers into `image` (RGB, or RGBA with an
    // alpha layer). The pool must hold the program's layers (after run).
    bool pack(const TextureProgram& program);
    // run, pack, then upload the image into the texture as GL_RGB8 (no alpha
    // layer) or GL_RGBA8; the texture's other settings are kept. False, with
    // nothing uploaded, for a malformed program.
    bool runAndUpload(const TextureProgram& program, Texture& texture);

    GenLayerPool* pool;
    PixelImage* image;
};
