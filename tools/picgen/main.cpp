// velta-picgen: draws the show's four built-in pictures as PNG files, the
// sources that velta-vqpack packs into the program.
#include <cstdio>
#include <optional>
#include <string>

#include "signals/Interrupts.h"
#include "tools/cli/PrintableText.h"
#include "tools/cli/StandardOutput.h"
#include "tools/cli/Startup.h"
#include "tools/picgen/Canvas.h"
#include "tools/picgen/Pictures.h"

namespace {

const ProgramInfo kProgram = {
    "velta-picgen",
    "OUTPUT_DIR",
    "Draws packedImage0.png to packedImage3.png, the sources of the show's\n"
    "built-in pictures, into OUTPUT_DIR (which must exist), and prints each\n"
    "file's name. assets/remake packs them with velta-vqpack.",
    {},
};

struct Picture {
    const char* name;
    int32_t size;
    void (*paint)(Canvas&);
};

// The position in the show is part of the name, and each size must be the one its paint function
// is laid out for.
const Picture kPictures[] = {
    {"packedImage0", 256, paintMidnightSun},
    {"packedImage1", 128, paintSunOverlay},
    {"packedImage2", 128, paintWaveOverlay},
    {"packedImage3", 256, paintTitleCard},
};

// Stops at the first picture that cannot be written; those finished before it stay in the
// directory.
int run(int argc, char** argv) {
    Arguments arguments;
    // Tests that a code is present, not its value, so a successful --help ends the run too.
    if (const std::optional<int> done = startProgram(kProgram, argc, argv, arguments)) return *done;
    if (arguments.operands().size() != 1) return usageError(kProgram, "give one output directory");
    const std::string dir = arguments.operands()[0];
    // An empty name would put the pictures in the root folder.
    if (dir.empty()) return usageError(kProgram, "the output directory is an empty name");
    for (const Picture& picture : kPictures) {
        Canvas canvas(picture.size, picture.size);
        picture.paint(canvas);
        const std::string path = dir + "/" + picture.name + ".png";
        std::string error;
        if (!canvas.writePng(path, &error))
            return reportFailure(kProgram, kExitOutputNotWritten, error);
        // The result can be ignored: a failed write is remembered for finishStandardOutput, and
        // the remaining pictures are still drawn.
        printStandardOutput(printableText(path) + "\n");
    }
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before anything opens a file: with stdout closed, a PNG could otherwise get its
    // descriptor and receive the printed names.
    guardStandardStreams();
    endOnInterrupts(kProgram.name);
    // run returns its code instead of exiting, so stdout is flushed and checked on those paths
    // too; a failure code from run is kept.
    return finishStandardOutput(kProgram, run(argc, argv));
}
