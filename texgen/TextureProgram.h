#pragma once
// A texture program: header plus a byte-code instruction stream. Read-only.
#include <cstddef>
#include <cstdint>

struct TextureProgram {
    int32_t width;        // of every layer and of the picture; a power of two
    int32_t height;
    int32_t layerCount;   // 1..256; every layer operand is below it
    int32_t redLayer;     // layers packed into the picture's channels
    int32_t greenLayer;
    int32_t blueLayer;
    int32_t alphaLayer;   // -1 for none
    int32_t opCount;      // instructions to execute
    const uint8_t* code;  // the first instruction
    size_t codeSize;      // bytes in the instruction stream; nothing past it is read
};
