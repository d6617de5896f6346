// A texture program file through the path velta-texgen takes: read, validate,
// list, run and pack. A rejected program names its fault and never runs; an
// accepted one runs to its end without touching memory outside its stream or
// its layers (ASan watches that). Only small pictures run, so that each input
// takes milliseconds; the header limits are checked for every size.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

namespace {

// Values touched per instruction, summed over the program, above which it is
// not run: a 64 x 64 picture affords 64 instructions.
constexpr int64_t kRunBudget = int64_t{64} * 64 * 64;
constexpr int64_t kMaxLayerValues = int64_t{64} * 64 * 16;

bool isPowerOfTwoUpTo4096(int32_t v) { return v >= 1 && v <= 4096 && (v & (v - 1)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::MemoryFile input("program");
    ProgramFile file;
    std::string error;
    if (!readProgramFile(input.hold(data, size), file, &error)) {
        FUZZ_EXPECT(!error.empty());
        FUZZ_EXPECT(size < programFileHeaderSize || std::memcmp(data, "VTPG", 4) != 0);
        return 0;
    }
    const TextureProgram program = file.program();
    FUZZ_EXPECT(program.codeSize == size - programFileHeaderSize);
    // The file format is lossless: the record writes back to the same bytes.
    FUZZ_EXPECT(encodeProgramFile(program) == std::vector<uint8_t>(data, data + size));

    const ProgramCheck check = validateProgram(program);
    const std::string description = describeFault(check, program);
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    if (!check.ok()) {
        // Named: a header field or an instruction and its byte offset.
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
        return 0;
    }
    FUZZ_EXPECT(description == "no fault");
    FUZZ_EXPECT(isPowerOfTwoUpTo4096(program.width) && isPowerOfTwoUpTo4096(program.height));
    FUZZ_EXPECT(program.layerCount >= 1 && program.layerCount <= GenLayerPool::capacity);
    FUZZ_EXPECT(disassemble(program).size() == static_cast<size_t>(program.opCount));

    const int64_t pixels = int64_t{program.width} * program.height;
    if (pixels * program.layerCount > kMaxLayerValues || pixels * program.opCount > kRunBudget) return 0;
    FUZZ_EXPECT(runner.run(program));
    FUZZ_EXPECT(pool.count == program.layerCount && pool.width == program.width && pool.height == program.height);
    FUZZ_EXPECT(runner.pack(program));
    FUZZ_EXPECT(runner.image->width == program.width && runner.image->height == program.height);
    if (program.alphaLayer == -1) {
        for (int64_t i = 0; i < pixels; ++i) FUZZ_EXPECT(runner.image->pixels[i] >> 24 == 0);
    }
    return 0;
}
