// velta-texgen: runs a texture program and writes its picture and layers.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "image/MemoryLimit.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/Interpreter.h"
#include "texgen/OpcodeListing.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramCost.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramLoader.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"
#include "signals/Interrupts.h"
#include "tools/cli/OutputFile.h"
#include "tools/cli/SameFile.h"
#include "tools/cli/StandardOutput.h"
#include "tools/cli/Startup.h"
#include "tools/pngio/PngFile.h"

namespace {

// The names here are the keys readOptions looks up in Arguments, so renaming one means changing
// both places. An entry with nullptr in the third place is a plain switch read with has(); the
// others carry a value.
const Option kOptions[] = {
    {"builtin", 0, "NAME", "run a program built into the show: vote, love or credits"},
    {"output", 'o', "FILE", "write the packed picture as PNG (RGB; RGBA when the program has an alpha "
                            "layer); with --asm, the program file"},
    {"layers", 0, "FILE", "write every layer after the run, raw float32"},
    {"init", 0, "FILE", "starting values of every layer, same format; its size must match"},
    {"disasm", 0, nullptr, "list the program as texture-language text; a listing never runs it, so a "
                            "program past --max-memory or --max-work is listed too"},
    {"time", 0, nullptr, "run the program timing each instruction, one line each"},
    {"asm", 0, "FILE.vtx", "assemble a program text into the program file given by -o"},
    {"ops", 0, nullptr, "list the operations of the texture language, their operands and ranges"},
    {"max-memory", 0, "SIZE", "refuse a program or layer file that would take more memory than SIZE bytes "
                              "(suffix K, M or G for KiB, MiB, GiB); default 1G"},
    {"max-work", 0, "COUNT", "refuse a program whose run would take more than COUNT value steps (some 10 "
                             "ns each; suffix K, M or G for 2^10, 2^20, 2^30); default 4G"},
};

// Shared by startProgram, usageError, fail and main, so every message comes from one description.
// By the layout in its text, the instruction stream of a program file starts at byte 36: 4 bytes
// of mark, then 8 x 4 bytes of int32. A layer file of 2 layers at 256 x 256 holds 2 x 65536 x 4 =
// 524288 bytes.
const ProgramInfo kProgram = {
    "velta-texgen",
    "(PROGRAM | --builtin vote|love|credits) [options]\n"
    "--asm FILE.vtx -o FILE.vtpg\n"
    "--ops",
    "Runs a texture program, one built into the show or one from a file, and\n"
    "writes its picture and layers; assembles and lists programs written as text.",
    kOptions,
    "PROGRAM is a program file or a program text (texture language, *.vtx;\n"
    "see --ops). Program file: \"VTPG\", eight little-endian int32 (width, height,\n"
    "layerCount, redLayer, greenLayer, blueLayer, alphaLayer, opCount), then the\n"
    "instruction stream. Layer file: layerCount x height x width float32, layer 0\n"
    "first, row 0 first. The program (PROGRAM or --asm's) may be \"-\", standard\n"
    "input, or a pipe or FIFO.",
};

// Filled by readOptions and then only read by run. An empty string means the option is not in use,
// and both functions test for that to decide which work is wanted.
struct Options {
    std::string programPath;
    std::string builtin;
    std::string output;
    std::string layers;
    std::string init;
    std::string assemble;
    bool disasm = false;
    bool time = false;
    bool ops = false;
    uint64_t maxMemory = defaultMemoryLimit;
    uint64_t maxWork = defaultWorkLimit;
};

// Returns the exit code as well as reporting, so callers can leave with a single return statement.
int fail(int code, const std::string& message) { return reportFailure(kProgram, code, message); }

// Empty on success, else the usage fault.
std::string readOptions(const Arguments& arguments, Options& options) {
    options.builtin = arguments.value("builtin");
    options.output = arguments.value("output");
    options.layers = arguments.value("layers");
    options.init = arguments.value("init");
    options.disasm = arguments.has("disasm");
    options.time = arguments.has("time");
    options.assemble = arguments.value("asm");
    options.ops = arguments.has("ops");
    const std::string maxMemory = arguments.value("max-memory");
    // The has() test comes first so that the default limit stays when the option is absent, while
    // an option given with a bad or empty value still reaches the parser.
    if (arguments.has("max-memory") && !parseMemorySize(maxMemory, options.maxMemory))
        return "--max-memory takes a size such as 512M or 2G, not '" + maxMemory + "'";
    const std::string maxWork = arguments.value("max-work");
    // A count takes the same binary suffixes as a memory size, so one parser serves both: 500M
    // means 500 x 1048576 = 524288000 value steps.
    if (arguments.has("max-work") && !parseMemorySize(maxWork, options.maxWork))
        return "--max-work takes a count such as 500M or 64G, not '" + maxWork + "'";
    const std::vector<std::string>& operands = arguments.operands();
    // given() counts --ops itself, hence the comparison with 1: --ops with --time makes two
    // options and is refused.
    if (options.ops) return arguments.given().size() > 1 || !operands.empty() ? "--ops takes nothing else" : "";
    // Assembling is settled completely inside this branch, so the checks further down may assume
    // that a program is to be listed or run.
    if (!options.assemble.empty()) {
        if (!operands.empty() || !options.builtin.empty())
            return "--asm takes the program text as its value, and no other program";
        if (options.output.empty()) return "--asm needs -o FILE.vtpg";
        if (!options.layers.empty() || !options.init.empty() || options.disasm || options.time)
            return "--asm only writes the program file: give no --layers, --init, --disasm or --time";
        std::string fault;
        if (!checkNotPngOutputName(options.output, "a program file (VTPG)", fault)) return fault;
        // The result is itself the usage fault, empty when the two paths are apart. Without this
        // check the program text could be overwritten by its own assembled form.
        return checkOutputsApart({{"the program text", options.assemble}}, {{"the output", options.output}});
    }
    if (operands.size() > 1) return "more than one program file ('" + operands[1] + "')";
    if (!operands.empty()) options.programPath = operands[0];
    // Equal emptiness covers both mistakes at once: neither source given (true == true) and both
    // given (false == false). Exactly one source passes.
    if (options.programPath.empty() == options.builtin.empty())
        return "give either a program file or --builtin vote|love|credits";
    if (!options.builtin.empty() && options.builtin != "vote" && options.builtin != "love" &&
        options.builtin != "credits")
        return "unknown built-in program '" + options.builtin + "' (vote, love or credits)";
    if (options.output.empty() && options.layers.empty() && !options.disasm && !options.time)
        return "nothing to do: give -o, --layers, --disasm or --time";
    // Starting values matter only to a run, so --init beside --disasm alone is refused rather than
    // ignored.
    if (!options.init.empty() && options.output.empty() && options.layers.empty() && !options.time)
        return "--init needs a run: give -o, --layers or --time";
    if (!options.output.empty()) {
        std::string fault;
        if (!checkPngOutputName(options.output, fault)) return fault;
    }
    if (!options.layers.empty()) {
        std::string fault;
        if (!checkNotPngOutputName(options.layers, "a layer file (raw float32)", fault)) return fault;
    }
    const bool toStdout = options.output == "-" || options.layers == "-";
    if (options.output == "-" && options.layers == "-") return "-o - and --layers - would both go to standard output";
    // Standard output can carry one thing at a time: listing or timing lines mixed into PNG or
    // float32 bytes would spoil the data.
    if (toStdout && (options.disasm || options.time))
        return "--disasm and --time print to standard output: write the picture or layers to a file";
    // Standard input can be read through only once, so it cannot supply both the program and the
    // starting values.
    if (options.programPath == "-" && options.init == "-") return "the program and --init cannot both be standard input";
    // Each input is checked against the outputs, since an output replacing the program or the
    // --init file would destroy what the user passed in. Options not given go in as empty paths.
    return checkOutputsApart({{"the program", options.programPath}, {"--init", options.init}},
                             {{"the output", options.output}, {"--layers", options.layers}});
}

// Any name other than love or credits yields the vote program, so this relies on readOptions
// having refused unknown names. A new built-in needs a branch here as well as an entry in that
// check.
const TextureProgram& builtinProgram(const std::string& name) {
    if (name == "love") return loveProgram;
    if (name == "credits") return creditsProgram;
    return voteProgram;
}

// Expects the image already packed by the runner. The file takes its final state only through
// commit, which is reached only after the whole PNG has been written.
bool writePicture(OutputFile& file, const PixelImage& image, bool alpha, std::string& error) {
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> rows(static_cast<size_t>(image.width) * image.height * channels);
    for (int32_t i = 0; i < image.width * image.height; ++i) {
        const uint32_t p = image.pixels[i];
        uint8_t* out = rows.data() + static_cast<size_t>(i) * channels;
        // Pixels are packed with alpha in the top byte, then red, green and blue, and the casts
        // keep the low 8 bits of each shift. 0x80FF4000 becomes red 255, green 64, blue 0 and,
        // with four channels, alpha 128.
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        if (alpha) out[3] = static_cast<uint8_t>(p >> 24);
    }
    std::string why;
    if (!writePngStream(file.stream(), image.width, image.height, channels, rows.data(), &why)) {
        error = "cannot write '" + file.path() + "': " + why;
        return false;
    }
    return file.commit(error);
}

// Layers 0 to layerCount - 1, each row by row: the layer file format.
bool writeLayers(OutputFile& file, const GenLayerPool& pool, int32_t layerCount, std::string& error) {
    // Bounded by the pool's count as well, so pool.layers is never indexed past the layers the
    // pool holds.
    for (int32_t i = 0; i < layerCount && i < pool.count; ++i) {
        const GenLayer& layer = *pool.layers[i];
        if (!file.write(layer.data, static_cast<size_t>(layer.valueCount()) * sizeof(float), error)) return false;
    }
    return file.commit(error);
}

// Takes the place of ProgramRunner::run when timing, stepping through the instructions itself. The
// pool must already be prepared for this program, and the program validated, because nothing is
// checked here.
void runTimed(const TextureProgram& program, GenLayerPool& pool) {
    using Clock = std::chrono::steady_clock;
    const uint8_t* code = program.code;
    double total = 0.0;
    for (int32_t n = 0; n < program.opCount; ++n) {
        // The name and offset are taken before execution, because executeInstruction returns the
        // position of the next instruction and code then no longer points at this one.
        const OpcodeInfo* info = findOpcode(code[0]);
        const size_t offset = static_cast<size_t>(code - program.code);
        const auto start = Clock::now();
        code = executeInstruction(code, pool.layers);
        // The clock is read before the line is formatted and printed, so neither the line nor the
        // total includes the cost of output.
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total += micros;
        char line[96];
        std::snprintf(line, sizeof line, "%6zu  %-12s %10.1f us\n", offset, info ? info->name : "(none)", micros);
        printStandardOutput(line);
    }
    char line[96];
    std::snprintf(line, sizeof line, "%6s  %-12s %10.1f us\n", "", "total", total);
    printStandardOutput(line);
}

// Program text to program file ("-" for standard output).
int assemble(const std::string& sourcePath, const std::string& outputPath, uint64_t maxMemory) {
    ProgramFile file;
    std::string error;
    if (!loadProgramText(sourcePath, file, &error, maxMemory)) return fail(kExitFailure, error);
    const TextureProgram program = file.program();
    // Checked before encoding, so a malformed program ends here and the output path is not
    // touched.
    const ProgramCheck check = validateProgram(program);
    if (!check.ok())
        return fail(kExitFailure,
                    programInputName(sourcePath) + ": malformed program: " + describeFault(check, program));
    const std::vector<uint8_t> bytes = encodeProgramFile(program);
    if (!writeOutputFile(outputPath, bytes.data(), bytes.size(), error)) return fail(kExitOutputNotWritten, error);
    return kExitDone;
}

// Control narrows in stages: usage faults, then --ops and --asm, which return early, then loading
// and validation, the listing, the limits, and last the run with its outputs. Keep the limits
// ahead of the pool's preparation, so that an oversized program is refused before work on it
// begins.
int run(int argc, char** argv) {
    Arguments arguments;
    // A value here means startProgram has already settled the outcome, and it becomes the exit
    // code.
    if (const std::optional<int> done = startProgram(kProgram, argc, argv, arguments)) return *done;
    Options options;
    const std::string usageFault = readOptions(arguments, options);
    if (!usageFault.empty()) return usageError(kProgram, usageFault);
    if (options.ops) {
        printStandardOutput(opcodeListing());
        return kExitDone;
    }
    if (!options.assemble.empty()) return assemble(options.assemble, options.output, options.maxMemory);

    // Declared outside the branch below so that it lives as long as program, which may be filled
    // from it.
    ProgramFile file;
    TextureProgram program;
    std::string source;
    if (!options.builtin.empty()) {
        program = builtinProgram(options.builtin);
        source = "builtin " + options.builtin;
    } else {
        source = programInputName(options.programPath);
        std::string error;
        // A program only listed never runs: one too large to run is listed all the same.
        const bool runs = !options.output.empty() || !options.layers.empty() || options.time;
        if (!loadProgram(options.programPath, file, &error, options.maxMemory, runs ? ProgramUse::Run : ProgramUse::List))
            return fail(kExitFailure, error);
        program = file.program();
    }
    // Built-in programs pass through this too. The disassembler, the limit checks and the run all
    // come after it and work on a validated program.
    const ProgramCheck check = validateProgram(program);
    if (!check.ok()) return fail(kExitFailure, source + ": malformed program: " + describeFault(check, program));

    if (options.disasm) printStandardOutput(disassembleProgram(program));
    // A listing alone ends here, before the limits. With -o, --layers or --time as well, the
    // listing is printed first and the run still follows.
    if (options.output.empty() && options.layers.empty() && !options.time) return 0;
    // Built-in and text programs were not read through the file's check.
    std::string memoryFault;
    if (!programWithinMemory(program, program.codeSize, options.maxMemory, &memoryFault))
        return fail(kExitFailure, source + ": " + memoryFault);
    // A run of exactly the limit is allowed. At the help text's 4G and some 10 ns a step, the
    // default admits about 43 seconds of work.
    if (const uint64_t work = programWork(program); work > options.maxWork)
        return fail(kExitFailure, source + ": " + overWorkLimit(work, options.maxWork) + " (see --max-work)");

    GenLayerPool pool;
    ProgramRunner runner(&pool);
    // Must precede both readLayerFile, which fills the pool's layers, and runTimed, which uses
    // them without going through the runner.
    runner.prepare(program);
    if (!options.init.empty()) {
        std::string error;
        if (!readLayerFile(options.init, pool, program.layerCount, &error))
            return fail(kExitFailure, options.init + ": " + error);
    }
    // Opened before the run, so that an output that cannot be written ends
    // it early; completed after it, so that nothing half-written is left.
    OutputFile picture, layers;
    std::string error;
    if (!options.output.empty() && !picture.open(options.output, error)) return fail(kExitOutputNotWritten, error);
    if (!options.layers.empty() && !layers.open(options.layers, error)) return fail(kExitOutputNotWritten, error);
    if (options.time) {
        runTimed(program, pool);
    } else {
        runner.run(program);
    }

    if (picture.isOpen()) {
        // Packing is done only when a picture is wanted; a run for layers or timing alone skips
        // it.
        runner.pack(program);
        if (!writePicture(picture, *runner.image, program.alphaLayer != -1, error))
            return fail(kExitOutputNotWritten, error);
    }
    // The picture is already committed by now, so a failure here leaves the new picture in place
    // although the exit code reports an output not written.
    if (layers.isOpen() && !writeLayers(layers, pool, program.layerCount, error))
        return fail(kExitOutputNotWritten, error);
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    guardStandardStreams();
    endOnInterrupts(kProgram.name);
    // run is evaluated as an argument, so all its printing is done before finishStandardOutput
    // receives the exit code and decides the final one.
    return finishStandardOutput(kProgram, run(argc, argv));
}
