// velta-fuzz-seed DIR: writes the seed inputs that come from velta's own data
// into DIR/<target>/: the built-in texture programs (as they are and shrunk to
// run fast), one program per operation, a program for every fault the
// validator names, layer files with extreme values, small packed pictures of
// both modes and command lines. tests/fuzz/make_seeds.py writes the rest.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "texgen/Disassembler.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramValidator.h"
#include "tools/vqpack/PackedFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

fs::path root;

void putText(const std::string& target, const std::string& name, const std::string& text) {
    const fs::path dir = root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out << text;
}

void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    putText(target, name, std::string(bytes.begin(), bytes.end()));
    // Every valid program is also a seed of the text form.
    ProgramFile file;
    if (target == "texture_program" && parseProgramFile(bytes.data(), bytes.size(), file, nullptr) &&
        validateProgram(file.program()).ok())
        putText("program_text", name + ".vtx", disassembleProgram(file.program()));
}

// The texture language's words (operation and operand names) as a libFuzzer dictionary.
void programTextDictionary() {
    std::string dict = "# Words of the texture language, written by velta-fuzz-seed.\n";
    std::vector<std::string> words{"program", "layers", "rgb", "rgba", "data", noOperationName, noOperationOperand,
                                   "text", "256x256", "0x", "=", "\\\"", "#"};
    const OpcodeInfo* rows = opcodeRows();
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        words.push_back(rows[r].name);
        for (int32_t i = 0; i < rows[r].operandCount; ++i) words.push_back(std::string(rows[r].operands[i].name) + "=");
    }
    std::vector<std::string> seen;
    for (const std::string& word : words) {
        if (std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
        seen.push_back(word);
        dict += "\"" + word + "\"\n";
    }
    putText("dict", "program_text.dict", dict);
}

TextureProgram header(int32_t width, int32_t height, int32_t layers, const Bytes& code, int32_t opCount) {
    return TextureProgram{width, height, layers, 0, layers > 1 ? 1 : 0, layers > 2 ? 2 : 0, -1, opCount,
                          code.empty() ? nullptr : code.data(), code.size()};
}

// The instruction of `info` with every layer operand `layer` and every other
// operand byte `value` (a Text instruction draws "Ab").
Bytes instruction(const OpcodeInfo& info, uint8_t layer, uint8_t value) {
    Bytes code{info.number};
    for (int32_t i = 0; i < info.operandCount; ++i)
        code.push_back(info.operands[i].kind == OperandKind::Layer ? static_cast<uint8_t>((layer + i) % 4) : value);
    if (info.hasText) code.insert(code.end(), {'A', 'b', 0});
    return code;
}

std::string lowered(const char* name) {
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void texturePrograms() {
    const struct {
        const char* name;
        const TextureProgram* program;
    } builtins[] = {{"vote", &voteProgram}, {"love", &loveProgram}, {"credits", &creditsProgram}};
    for (const auto& builtin : builtins) {
        put("texture_program", std::string("builtin-") + builtin.name, encodeProgramFile(*builtin.program));
        TextureProgram small = *builtin.program;
        small.width = small.height = 32;
        put("texture_program", std::string("builtin-") + builtin.name + "-32", encodeProgramFile(small));
    }
    // Every operation after a plasma in each of four layers, so it has something to work on.
    const OpcodeInfo* rows = opcodeRows();
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        Bytes code;
        for (uint8_t layer = 0; layer < 4; ++layer)
            for (uint8_t byte : {uint8_t{10}, layer, static_cast<uint8_t>(layer + 1), uint8_t{128}}) code.push_back(byte);
        const Bytes op = instruction(rows[r], 1, 3);
        code.insert(code.end(), op.begin(), op.end());
        put("texture_program", "op-" + lowered(rows[r].name), encodeProgramFile(header(16, 8, 4, code, 5)));
    }
    // One per fault the validator names.
    const Bytes fill{0, 0, 255};
    put("texture_program", "fault-width-3", encodeProgramFile(header(3, 8, 1, fill, 1)));
    put("texture_program", "fault-height-8192", encodeProgramFile(header(8, 8192, 1, fill, 1)));
    put("texture_program", "fault-layers-0", encodeProgramFile(header(8, 8, 0, fill, 1)));
    put("texture_program", "fault-layers-257", encodeProgramFile(header(8, 8, 257, fill, 1)));
    TextureProgram channel = header(8, 8, 2, fill, 1);
    channel.blueLayer = 2;
    put("texture_program", "fault-channel", encodeProgramFile(channel));
    channel = header(8, 8, 2, fill, 1);
    channel.alphaLayer = -2;
    put("texture_program", "fault-alpha", encodeProgramFile(channel));
    put("texture_program", "fault-opcount-negative", encodeProgramFile(header(8, 8, 1, fill, -1)));
    put("texture_program", "fault-stream-ends", encodeProgramFile(header(8, 8, 1, fill, 2)));
    put("texture_program", "fault-truncated", encodeProgramFile(header(8, 8, 1, Bytes{0, 0}, 1)));
    put("texture_program", "fault-layer-operand", encodeProgramFile(header(8, 8, 1, Bytes{20, 0, 1}, 1)));
    put("texture_program", "fault-unterminated-text",
        encodeProgramFile(header(8, 8, 1, Bytes{14, 0, 1, 7, 12, 100, 0, 'A'}, 1)));
    put("texture_program", "no-operation-bytes", encodeProgramFile(header(4, 4, 1, Bytes{1, 2, 255}, 3)));
    // 36 bytes that ask for 256 layers of 4096 x 4096 (16 GiB) and no instruction.
    put("texture_program", "huge-256-layers-4096", encodeProgramFile(header(4096, 4096, 256, Bytes{}, 0)));
    // Layers that take the whole memory limit (16 of 4096 x 4096 with the
    // packing layer), so the one byte of code after them is over it.
    put("texture_program", "code-over-memory-limit", encodeProgramFile(header(4096, 4096, 15, Bytes{0}, 1)));
    // Texts, told from VTPG files by how they start: one whose header asks
    // for too much, and one the assembler refuses.
    putText("texture_program", "text-huge-header", "# 256 layers of 4096 x 4096\nprogram 4096x4096 layers 256 rgb 0 1 2\n");
    putText("texture_program", "text-unknown-operation", "program 8x8 layers 1 rgb 0 0 0\nSparkle layer=0\n");
    put("texture_program", "short-header", Bytes{'V', 'T', 'P', 'G', 8, 0, 0, 0});
    put("texture_program", "no-magic", Bytes(36, 0));

    // Texts with faults the assembler names.
    const char* texts[][2] = {
        {"no-header.vtx", "Fill layer=0 value=1\n"},
        {"second-header.vtx", "program 8x8 layers 1 rgb 0 0 0\nprogram 8x8 layers 1 rgb 0 0 0\n"},
        {"unknown-operation.vtx", "program 8x8 layers 1 rgb 0 0 0\nSparkle layer=0\n"},
        {"operand-twice.vtx", "program 8x8 layers 2 rgb 0 0 0\nAdd dst=0 dst=1\n"},
        {"operand-range.vtx", "program 8x8 layers 2 rgb 0 0 0\nFill layer=0 value=2\n"},
        {"text-unterminated.vtx", "program 8x8 layers 1 rgb 0 0 0\nText layer=0 x=0 y=0 size=8 weight=400 font=0 text=\"ab\n"},
        {"data-then-op.vtx", "program 8x8 layers 1 rgba 0 0 0 0\ndata 0x01 0xff\nFill layer=0 value=1\n"},
        {"huge-header.vtx", "# 256 layers of 4096 x 4096\nprogram 4096x4096 layers 256 rgb 0 1 2\n"},
        {"crlf.vtx", "program 4x4 layers 1 rgb 0 0 0\r\nRadial layer=0\r\n"},
    };
    for (const auto& text : texts) putText("program_text", text[0], text[1]);
}

// Layer files of 4 x 4, four layers, full of the values a file can carry
// that no program makes, each under one operation.
void layerFiles() {
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1e30f,
                              -1e30f,
                              16777216.5f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              0.5f,
                              1.0f,
                              -1.0f,
                              2.5f};
    Bytes values;
    for (int32_t i = 0; i < 4 * 16; ++i) {
        uint8_t bytes[4];
        std::memcpy(bytes, &specials[i % (sizeof specials / sizeof specials[0])], 4);
        values.insert(values.end(), bytes, bytes + 4);
    }
    const uint8_t shape = 0x02 << 2 | 0x02 | 0x30;  // 4 x 4, four layers, no alpha
    const OpcodeInfo* rows = opcodeRows();
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        const Bytes op = instruction(rows[r], 0, 200);
        Bytes input{shape, static_cast<uint8_t>(op.size())};
        input.insert(input.end(), op.begin(), op.end());
        input.insert(input.end(), values.begin(), values.end());
        put("layer_file", "op-" + lowered(rows[r].name), input);
    }
    Bytes plain{0x00, 0};
    plain.insert(plain.end(), values.begin(), values.begin() + 4);
    put("layer_file", "one-value", plain);
    Bytes wrong{shape, 0};
    wrong.insert(wrong.end(), values.begin(), values.end() - 1);
    put("layer_file", "one-byte-short", wrong);
}

void packedPictures() {
    PackedFile colour;
    colour.widthBlocks = 3;
    colour.heightBlocks = 2;
    colour.mode = kPackedColour;
    colour.codebook.resize(codebookBytes(kPackedColour));
    for (size_t i = 0; i < colour.codebook.size(); ++i) colour.codebook[i] = static_cast<uint8_t>(i * 7);
    colour.indices = {0, 1, 2, 255, 128, 7};
    put("packed_picture", "colour-3x2", serialisePackedFile(colour));
    PackedFile mask = colour;
    mask.mode = kPackedMask;
    mask.codebook.resize(codebookBytes(kPackedMask));
    put("packed_picture", "mask-3x2", serialisePackedFile(mask));
    mask.mode = 7;  // any mode but colour is a mask
    put("packed_picture", "mask-mode-7", serialisePackedFile(mask));

    Bytes truncated = serialisePackedFile(colour);
    truncated.pop_back();
    put("packed_picture", "truncated", truncated);
    // Declares 8192 x 8192 mask blocks (a 32768 x 32768 picture) in 16 bytes.
    put("packed_picture", "mask-8192-header-only", Bytes{'V', 'Q', 'P', 'K', 0, 0x20, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0});
    put("packed_picture", "negative-width", Bytes{'V', 'Q', 'P', 'K', 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0});
}

void commandLines() {
    // One argument line each, arguments separated by '|' (zero bytes in the file).
    const char* lines[] = {
        "--windowed",
        "--fullscreen",
        "--help",
        "--version",
        "--capture|show.mp4",
        "--capture|frames/%05d.png|--fps|30",
        "--capture|clip.mkv|--from|24000|--to|30000",
        "--capture|f%%%d.png|--fps|60000/1001",
        "--capture|a%d%d.png",
        "--fps|30",
        "--windowed|--fullscreen",
        "--capture|x.mp4|--from|5|--to|5",
        "--capture|x.mp4|--fps|1001/1",
        "--bogus",
        "--no-vsync|--windowed|--music|song.mp3",
        "--music=a.mp3|--capture=x.mkv",
        "--capture|x.mp4|--no-vsync",
        "-h|--|--windowed",
        "--capture|x.mp4|--start|5000",
        "--capture|x.png|--loop|--speed|2",
    };
    int n = 0;
    for (const char* line : lines) {
        Bytes bytes(line, line + std::strlen(line));
        for (uint8_t& b : bytes)
            if (b == '|') b = 0;
        put("velta_command_line", "line-" + std::to_string(n++), bytes);
    }
    // The first byte picks the table: 0 velta's, 1 one shaped like the tools'.
    const char* toolLines[] = {
        "\x01prog.vtpg|-o|out.png|--disasm",
        "\x01--builtin=vote|-dmoout.png|--time",
        "\x01-o|-|--|-o|--layers",
        "\x01--init|a|--init|b",
        "\x01-x",
        "\x01--time=1",
        "\x01--output",
        "\x01--help|--version",
        "\x02--capture=a%d.png|--fps|30|--from=1|--to|2|extra",
        "\x02--help",
    };
    n = 0;
    for (const char* line : toolLines) {
        Bytes bytes(line, line + std::strlen(line));
        for (uint8_t& b : bytes)
            if (b == '|') b = 0;
        put("program_arguments", "line-" + std::to_string(n++), bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velta-fuzz-seed DIR\n");
        return 2;
    }
    root = argv[1];
    texturePrograms();
    layerFiles();
    packedPictures();
    commandLines();
    programTextDictionary();
    return 0;
}
