/*
 * Checks a program, runs its instructions over a borrowed layer pool, and turns the chosen layers
 * into a picture for a texture. Control passes from prepare to run to pack to upload, each stage
 * using what the one before left in the pool or the image. pack checks nothing itself, so the same
 * program must have been prepared on this pool first.
 */
#include "texgen/ProgramRunner.h"

#include "texgen/Interpreter.h"
#include "texgen/Packing.h"
#include "texgen/ProgramValidator.h"

ProgramRunner::ProgramRunner(GenLayerPool* pool) : pool(pool), image(new PixelImage) {}

ProgramRunner::~ProgramRunner() { delete image; }

bool ProgramRunner::prepare(const TextureProgram& program) {
    if (!validateProgram(program).ok()) return false;
    if (pool->width != program.width || pool->height != program.height) {
        pool->clear();
        pool->width = program.width;
        pool->height = program.height;
    }
    pool->ensureCount(program.layerCount);
    return true;
}

bool ProgramRunner::run(const TextureProgram& program, const std::function<bool()>& stop) {
    if (!prepare(program)) return false;
    const uint8_t* code = program.code;
    for (int32_t n = 0; n < program.opCount; ++n) {
        // A stop leaves the layers already written by earlier instructions as they are.
        if (stop && stop()) return false;
        // The returned pointer is the next instruction's start; no bound is tested here because
        // prepare has validated the stream.
        code = executeInstruction(code, pool->layers);
    }
    return true;
}

bool ProgramRunner::pack(const TextureProgram& program) {
    GenLayer* const* layers = pool->layers;
    if (program.alphaLayer == -1)
        return packRgb(*layers[program.blueLayer], *layers[program.greenLayer], *layers[program.redLayer], *image);
    return packRgba(*layers[program.blueLayer], *layers[program.greenLayer], *layers[program.redLayer],
                    *layers[program.alphaLayer], *image);
}

bool ProgramRunner::runAndUpload(const TextureProgram& program, Texture& texture) {
    if (!run(program)) return false;
    pack(program);
    texture.internalFormat = program.alphaLayer == -1 ? 0 : 1;
    texture.upload(*image);
    return true;
}
