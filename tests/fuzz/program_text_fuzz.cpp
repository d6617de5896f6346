// Texture-language text as velta-texgen assembles it (a .vtx file): a text
// that does not assemble is refused at a line and column inside it; one that
// does is a valid program (ProgramChecks.h asks the rest of it), and the
// loader refuses one whose header asks for more than the memory limit.
#include <algorithm>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ProgramChecks.h"
#include "texgen/Assembler.h"
#include "texgen/ProgramLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    ProgramFile file;
    AssemblyError fault;
    if (!assembleProgram(source, file, &fault)) {
        // Lines end in "\n", "\r\n" or a lone "\r": at most one line per end.
        const int64_t lines = std::count(source.begin(), source.end(), '\n') +
                              std::count(source.begin(), source.end(), '\r') + 1;
        FUZZ_EXPECT(fault.line >= 1 && fault.line <= lines);
        FUZZ_EXPECT(fault.column >= 1 && !fault.message.empty());
        return 0;
    }
    FUZZ_EXPECT(validateProgram(file.program()).ok());
    static fuzzsupport::MemoryFile input("text");
    ProgramFile loaded;
    std::string error;
    if (!loadProgramText(input.hold(data, size), loaded, &error)) {
        FUZZ_EXPECT(programRunBytes(file.program()) + file.code.size() > defaultMemoryLimit);
        FUZZ_EXPECT(error.find("memory limit") != std::string::npos);
        return 0;
    }
    FUZZ_EXPECT(encodeProgramFile(loaded.program()) == encodeProgramFile(file.program()));
    fuzzsupport::checkLoadedProgram(loaded);
    return 0;
}
