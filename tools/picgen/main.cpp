// velta-picgen: draws the show's four built-in pictures as PNG files, the
// sources that velta-vqpack packs into the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/picgen/Canvas.h"
#include "tools/picgen/Pictures.h"

namespace {

enum ExitCode { kOk = 0, kUsage = 1, kWriteFailed = 3 };

struct Picture {
    const char* name;
    int32_t size;
    void (*paint)(Canvas&);
};

const Picture kPictures[] = {
    {"packedImage0", 256, paintMidnightSun},
    {"packedImage1", 128, paintSunOverlay},
    {"packedImage2", 128, paintWaveOverlay},
    {"packedImage3", 256, paintTitleCard},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("usage: velta-picgen OUTPUT_DIR\n"
                  "Draws packedImage0.png to packedImage3.png, the sources of the\n"
                  "show's built-in pictures, into OUTPUT_DIR (which must exist).\n"
                  "Exit codes: 0 done, 1 bad arguments, 3 a file could not be written.");
        return kOk;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "velta-picgen: give one output directory (see --help)\n");
        return kUsage;
    }
    const std::string dir = argv[1];
    for (const Picture& picture : kPictures) {
        Canvas canvas(picture.size, picture.size);
        picture.paint(canvas);
        const std::string path = dir + "/" + picture.name + ".png";
        std::string error;
        if (!canvas.writePng(path, &error)) {
            std::fprintf(stderr, "velta-picgen: cannot write %s: %s\n", path.c_str(), error.c_str());
            return kWriteFailed;
        }
        std::printf("%s\n", path.c_str());
    }
    return kOk;
}
