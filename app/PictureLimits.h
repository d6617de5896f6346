#pragma once
// What a show's pictures may cost: the memory their pixels and textures hold
// together (--max-memory) and the work of each texture program among them
// (--max-work, the estimate velta-texgen refuses a program by).
#include <cstdint>

#include "image/MemoryLimit.h"
#include "texgen/ProgramCost.h"

struct PictureLimits {
    uint64_t memory = defaultMemoryLimit;
    uint64_t work = defaultWorkLimit;
};
