// velta-texgen: runs a texture program and writes its picture and layers.
// Exit codes: 0 done; 2 bad usage, unreadable input or malformed program
// (nothing written); 3 an output file could not be written.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/BuiltinPrograms.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/Interpreter.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramLoader.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"
#include "tools/pngio/PngFile.h"

namespace {

constexpr int exitUsage = 2;
constexpr int exitOutput = 3;

const char* const usageText =
    "usage: velta-texgen (PROGRAM_FILE | --builtin vote|love|credits) [options]\n"
    "  -o, --output FILE.png   the packed picture (RGB; RGBA when the program has an alpha layer)\n"
    "  --layers FILE           every layer after the run, raw float32\n"
    "  --init FILE             starting values of every layer, same format; its size must match\n"
    "  --disasm                one line per instruction: byte offset, operation name, decoded operands\n"
    "  --time                  the time each instruction took\n"
    "  -h, --help / --version\n"
    "Program file: \"VTPG\", eight little-endian int32 (width, height, layerCount, redLayer,\n"
    "greenLayer, blueLayer, alphaLayer, opCount), then the instruction stream.\n"
    "Layer file: layerCount x height x width float32, layer 0 first, row 0 first.\n";

struct Options {
    std::string programPath;
    std::string builtin;
    std::string output;
    std::string layers;
    std::string init;
    bool disasm = false;
    bool time = false;
    bool help = false;
    bool version = false;
};

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "velta-texgen: %s\n", message.c_str());
    return code;
}

// Empty on success, else the usage fault.
std::string parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            const size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                hasInlineValue = true;
            }
        }
        auto takeValue = [&](std::string& target) -> std::string {
            if (!hasInlineValue) {
                if (i + 1 >= argc) return "option " + arg + " needs a value";
                value = argv[++i];
            }
            if (value.empty()) return "option " + arg + " needs a value";
            if (!target.empty()) return "option " + arg + " given twice";
            target = value;
            return "";
        };
        auto noValue = [&](bool& flag) -> std::string {
            if (hasInlineValue) return "option " + arg + " takes no value";
            flag = true;
            return "";
        };
        std::string fault;
        if (arg == "-o" || arg == "--output") fault = takeValue(options.output);
        else if (arg == "--builtin") fault = takeValue(options.builtin);
        else if (arg == "--layers") fault = takeValue(options.layers);
        else if (arg == "--init") fault = takeValue(options.init);
        else if (arg == "--disasm") fault = noValue(options.disasm);
        else if (arg == "--time") fault = noValue(options.time);
        else if (arg == "-h" || arg == "--help") fault = noValue(options.help);
        else if (arg == "--version") fault = noValue(options.version);
        else if (arg.size() > 1 && arg[0] == '-') fault = "unknown option " + arg;
        else if (!options.programPath.empty()) fault = "more than one program file (" + arg + ")";
        else options.programPath = arg;
        if (!fault.empty()) return fault;
    }
    if (options.help || options.version) return "";
    if (options.programPath.empty() == options.builtin.empty())
        return "give either a program file or --builtin vote|love|credits";
    if (!options.builtin.empty() && options.builtin != "vote" && options.builtin != "love" &&
        options.builtin != "credits")
        return "unknown built-in program " + options.builtin + " (vote, love or credits)";
    if (options.output.empty() && options.layers.empty() && !options.disasm && !options.time)
        return "nothing to do: give -o, --layers, --disasm or --time";
    if (!options.init.empty() && options.output.empty() && options.layers.empty() && !options.time)
        return "--init needs a run: give -o, --layers or --time";
    return "";
}

const TextureProgram& builtinProgram(const std::string& name) {
    if (name == "love") return loveProgram;
    if (name == "credits") return creditsProgram;
    return voteProgram;
}

bool writePicture(const std::string& path, const PixelImage& image, bool alpha, std::string* error) {
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> rows(static_cast<size_t>(image.width) * image.height * channels);
    for (int32_t i = 0; i < image.width * image.height; ++i) {
        const uint32_t p = image.pixels[i];
        uint8_t* out = rows.data() + static_cast<size_t>(i) * channels;
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        if (alpha) out[3] = static_cast<uint8_t>(p >> 24);
    }
    return writePng(path, image.width, image.height, channels, rows.data(), error);
}

void runTimed(const TextureProgram& program, GenLayerPool& pool) {
    using Clock = std::chrono::steady_clock;
    const uint8_t* code = program.code;
    double total = 0.0;
    for (int32_t n = 0; n < program.opCount; ++n) {
        const OpcodeInfo* info = findOpcode(code[0]);
        const size_t offset = static_cast<size_t>(code - program.code);
        const auto start = Clock::now();
        code = executeInstruction(code, pool.layers);
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total += micros;
        std::printf("%6zu  %-12s %10.1f us\n", offset, info ? info->name : "(none)", micros);
    }
    std::printf("%6s  %-12s %10.1f us\n", "", "total", total);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string usageFault = parseArguments(argc, argv, options);
    if (!usageFault.empty()) return fail(exitUsage, usageFault + " (see --help)");
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velta-texgen %s\n", VELTA_VERSION);
        return 0;
    }

    ProgramFile file;
    TextureProgram program;
    std::string source;
    if (!options.builtin.empty()) {
        program = builtinProgram(options.builtin);
        source = "builtin " + options.builtin;
    } else {
        source = options.programPath;
        std::string error;
        if (!loadProgram(options.programPath, file, &error)) return fail(exitUsage, error);
        program = file.program();
    }
    const ProgramCheck check = validateProgram(program);
    if (!check.ok()) return fail(exitUsage, source + ": malformed program: " + describeFault(check, program));

    if (options.disasm)
        std::fputs(disassembleProgram(program).c_str(), stdout);
    if (options.output.empty() && options.layers.empty() && !options.time) return 0;

    GenLayerPool pool;
    ProgramRunner runner(&pool);
    runner.prepare(program);
    if (!options.init.empty()) {
        std::string error;
        if (!readLayerFile(options.init, pool, program.layerCount, &error))
            return fail(exitUsage, options.init + ": " + error);
    }
    if (options.time) {
        runTimed(program, pool);
    } else {
        runner.run(program);
    }

    if (!options.output.empty()) {
        std::string error;
        runner.pack(program);
        if (!writePicture(options.output, *runner.image, program.alphaLayer != -1, &error))
            return fail(exitOutput, options.output + ": " + error);
    }
    if (!options.layers.empty()) {
        std::string error;
        if (!writeLayerFile(options.layers, pool, program.layerCount, &error))
            return fail(exitOutput, options.layers + ": " + error);
    }
    return 0;
}
