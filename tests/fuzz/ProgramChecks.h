#pragma once
// What must hold for a texture program once loaded, from a file of either
// form: a rejected program names its fault and never runs; an accepted one
// lists as text that assembles back to the same bytes, and runs to its end
// without touching memory outside its stream or its layers (ASan watches
// that). Only small pictures run, so that each input takes milliseconds; the
// header limits are checked for every size.
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "texgen/Assembler.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

namespace fuzzsupport {

// Values touched per instruction, summed over the program, above which it is
// not run: a 64 x 64 picture affords 16 instructions.
constexpr int64_t kRunBudget = int64_t{64} * 64 * 16;
constexpr int64_t kMaxLayerValues = int64_t{64} * 64 * 16;

inline bool isPowerOfTwoUpTo4096(int32_t v) { return v >= 1 && v <= 4096 && (v & (v - 1)) == 0; }

inline void checkLoadedProgram(const ProgramFile& file) {
    const TextureProgram program = file.program();
    const ProgramCheck check = validateProgram(program);
    const std::string description = describeFault(check, program);
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    if (!check.ok()) {
        // Named: a header field, or an instruction and its byte offset.
        FUZZ_EXPECT(description != "no fault" && description.find("malformed") == std::string::npos);
        if (check.offset < 0) {
            FUZZ_EXPECT(check.field != nullptr && description.find(check.field) != std::string::npos);
        } else {
            FUZZ_EXPECT(check.instruction >= 0 && check.instruction < program.opCount);
            FUZZ_EXPECT(check.instructionOffset <= check.offset);
            FUZZ_EXPECT(description.rfind("instruction " + std::to_string(check.instruction), 0) == 0);
        }
        FUZZ_EXPECT(!runner.run(program));
        FUZZ_EXPECT(pool.count == 0);
        return;
    }
    FUZZ_EXPECT(description == "no fault");
    FUZZ_EXPECT(isPowerOfTwoUpTo4096(program.width) && isPowerOfTwoUpTo4096(program.height));
    FUZZ_EXPECT(program.layerCount >= 1 && program.layerCount <= GenLayerPool::capacity);
    FUZZ_EXPECT(disassemble(program).size() == static_cast<size_t>(program.opCount));
    // Loaded from a file of either form, it fits the memory limit.
    FUZZ_EXPECT(programRunBytes(program) <= defaultMemoryLimit);

    // The listing is the program: assembled, it gives the same bytes.
    const std::string text = disassembleProgram(program);
    ProgramFile again;
    AssemblyError fault;
    FUZZ_EXPECT(assembleProgram(text, again, &fault));
    FUZZ_EXPECT(encodeProgramFile(again.program()) == encodeProgramFile(program));

    const int64_t pixels = int64_t{program.width} * program.height;
    if (pixels * program.layerCount > kMaxLayerValues || pixels * program.opCount > kRunBudget) return;
    FUZZ_EXPECT(runner.run(program));
    FUZZ_EXPECT(pool.count == program.layerCount && pool.width == program.width && pool.height == program.height);
    FUZZ_EXPECT(runner.pack(program));
    FUZZ_EXPECT(runner.image->width == program.width && runner.image->height == program.height);
    if (program.alphaLayer == -1) {
        for (int64_t i = 0; i < pixels; ++i) FUZZ_EXPECT(runner.image->pixels[i] >> 24 == 0);
    }
}

}  // namespace fuzzsupport
