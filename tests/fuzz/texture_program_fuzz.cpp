// A texture program file as velta-texgen loads it (either form: a VTPG file,
// or text when it starts like one), then everything ProgramChecks.h asks of
// a loaded program. A VTPG file that loads writes back to the same bytes, and
// the reader of program bytes in memory agrees with the file reader.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ProgramChecks.h"
#include "texgen/ProgramLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::MemoryFile input("program");
    ProgramFile file;
    std::string error;
    const std::string& path = input.hold(data, size);
    const bool loaded = loadProgram(path, file, &error);
    // A VTPG file: the reader of bytes in memory (the built-in programs' way
    // in) takes and refuses what the file reader does, for the same reason.
    const bool vtpg = size >= 4 && std::memcmp(data, "VTPG", 4) == 0;
    if (vtpg) {
        ProgramFile parsed;
        std::string why;
        FUZZ_EXPECT(parseProgramFile(data, size, parsed, &why) == loaded);
        FUZZ_EXPECT(loaded ? parsed.code == file.code : error == path + ": " + why);
    }
    if (!loaded) {
        FUZZ_EXPECT(error.rfind(path + ":", 0) == 0 && error.size() > path.size() + 2);
        return 0;
    }
    if (vtpg) {
        FUZZ_EXPECT(file.program().codeSize == size - programFileHeaderSize);
        FUZZ_EXPECT(encodeProgramFile(file.program()) == std::vector<uint8_t>(data, data + size));
    } else {
        // Loaded as text: the assembler promises a valid program.
        FUZZ_EXPECT(validateProgram(file.program()).ok());
    }
    fuzzsupport::checkLoadedProgram(file);
    return 0;
}
