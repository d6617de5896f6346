// velta-embed-programs OUTPUT.cpp NAME=PROGRAM.vtx...
// Build-time helper: assembles texture-language programs and writes them as
// C++ TextureProgram records named NAMEProgram (programs/BuiltinPrograms.h), so
// the show is built from the program texts in the tree. An error names the
// file, line and column; OUTPUT is then not written (exit 1).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "texgen/Assembler.h"

namespace {

// An empty file counts as read: inserting no characters sets the fail bit of the string stream,
// which is not tested, so text comes back empty and the call returns true.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

// The name goes unchecked into two C++ identifiers: vote gives voteCode and voteProgram. The
// latter is const, so other files can link to it only because the generated text includes the
// header that declares it extern.
std::string record(const std::string& name, const ProgramFile& file) {
    const TextureProgram& h = file.header;
    std::string text = "const uint8_t " + name + "Code[] = {";
    for (size_t i = 0; i < file.code.size(); ++i)
        text += (i % 16 ? " " : "\n    ") + std::to_string(file.code[i]) + ",";
    // The values are matched by position, so their order must follow the members of
    // TextureProgram. The text first closes the unnamed namespace that the return below opens,
    // keeping only the byte array local.
    text += "\n};\n}  // namespace\n\nconst TextureProgram " + name + "Program = {" + std::to_string(h.width) + ", " +
            std::to_string(h.height) + ", " + std::to_string(h.layerCount) + ", " + std::to_string(h.redLayer) + ", " +
            std::to_string(h.greenLayer) + ", " + std::to_string(h.blueLayer) + ", " + std::to_string(h.alphaLayer) +
            ", " + std::to_string(h.opCount) + ", " + name + "Code, sizeof " + name + "Code};\n";
    return "\nnamespace {\n" + text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "velta-embed-programs: usage: velta-embed-programs OUTPUT.cpp NAME=PROGRAM.vtx...\n");
        return 2;
    }
    const std::string output = argv[1];
    std::string text = "// Made at build time by velta-embed-programs from programs/; edit those.\n"
                       "#include \"programs/BuiltinPrograms.h\"\n\n#include <cstdint>\n";
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // The first equals sign splits, so a path may hold more of them: a=b=c gives the name a
        // and the path b=c.
        const size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "velta-embed-programs: '%s' is not NAME=PROGRAM.vtx\n", argument.c_str());
            return 2;
        }
        const std::string name = argument.substr(0, equals), path = argument.substr(equals + 1);
        std::string source;
        if (!readFile(path, source)) {
            std::fprintf(stderr, "velta-embed-programs: cannot read '%s'\n", path.c_str());
            return 1;
        }
        ProgramFile program;
        AssemblyError error;
        if (!assembleProgram(source, program, &error)) {
            std::fprintf(stderr, "%s\n", formatAssemblyError(path, error).c_str());
            return 1;
        }
        // Records gather in memory in argument order; the output is not touched until the last
        // program has assembled.
        text += record(name, program);
    }
    // Written beside the output and renamed, so a failed run leaves no half file.
    const std::string temporary = output + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closed even after a short write. Buffered bytes may reach the disk only here, so a full disk
    // can show up as a failed close.
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "velta-embed-programs: cannot write '%s'\n", output.c_str());
        return 3;
    }
    return 0;
}
