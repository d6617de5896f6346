// Raw layer files as velta-texgen --init reads them and --layers writes them,
// with a program run over what was read. Input: one shape byte (bits 0-1:
// log2 width, 2-3: log2 height, 4-5: layers - 1, bits 6-7: alpha layer or
// none), a code length byte, that many bytes of instruction stream, then the
// layer file. A file of the wrong size is refused with its sizes named; one of
// the right size fills the layers bit for bit, writes back to the same bytes,
// and any values at all (NaN, infinities, huge) run through the program and
// pack without a fault.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "texgen/GenLayerPool.h"
#include "texgen/Interpreter.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t shape = data[0];
    const size_t codeSize = data[1];
    if (size < 2 + codeSize) return 0;
    const std::vector<uint8_t> code(data + 2, data + 2 + codeSize);
    const uint8_t* layerBytes = data + 2 + codeSize;
    const size_t layerSize = size - 2 - codeSize;

    TextureProgram program{};
    program.width = 1 << (shape & 3);
    program.height = 1 << ((shape >> 2) & 3);
    program.layerCount = 1 + ((shape >> 4) & 3);
    program.redLayer = 0;
    program.greenLayer = program.layerCount / 2;
    program.blueLayer = program.layerCount - 1;
    program.alphaLayer = (shape >> 6) < program.layerCount ? static_cast<int32_t>(shape >> 6) - 1 : -1;
    program.code = code.empty() ? nullptr : code.data();
    program.codeSize = code.size();
    // Every whole instruction of the stream runs.
    for (size_t at = 0, length; at < code.size() && (length = instructionLength(code.data() + at, code.size() - at)) > 0;
         at += length)
        ++program.opCount;
    FUZZ_EXPECT(validateProgram(program).ok() || program.opCount > 0);

    GenLayerPool pool;
    ProgramRunner runner(&pool);
    const bool runnable = runner.prepare(program);
    if (!runnable) {
        pool.width = program.width;
        pool.height = program.height;
        pool.ensureCount(program.layerCount);
    }

    static fuzzsupport::MemoryFile input("layers");
    std::string error;
    const bool read = readLayerFile(input.hold(layerBytes, layerSize), pool, program.layerCount, &error);
    const uint64_t expected = layerFileSize(program.layerCount, program.width, program.height);
    FUZZ_EXPECT(read == (layerSize == expected));
    if (!read) {
        FUZZ_EXPECT(error.find(std::to_string(layerSize) + " bytes, expected " + std::to_string(expected)) !=
                    std::string::npos);
        return 0;
    }
    size_t offset = 0;
    for (int32_t i = 0; i < program.layerCount; ++i) {
        const size_t bytes = static_cast<size_t>(pool.layers[i]->valueCount()) * sizeof(float);
        FUZZ_EXPECT(std::memcmp(pool.layers[i]->data, layerBytes + offset, bytes) == 0);
        offset += bytes;
    }
    const std::string copy = fuzzsupport::scratchDirectory() + "/layers.raw";
    FUZZ_EXPECT(writeLayerFile(copy, pool, program.layerCount, &error));
    FUZZ_EXPECT(fuzzsupport::readAll(copy) == std::vector<uint8_t>(layerBytes, layerBytes + layerSize));

    if (!runnable) return 0;
    FUZZ_EXPECT(runner.run(program));
    FUZZ_EXPECT(runner.pack(program));
    FUZZ_EXPECT(writeLayerFile(copy, pool, program.layerCount, &error));
    FUZZ_EXPECT(fuzzsupport::readAll(copy).size() == expected);
    return 0;
}
