/*
 * Turns one picture statement of a show into pixels in memory, with the filter, wrap and alpha
 * settings its later upload needs. makeScenePicture sets the defaults, refuses a path that is not
 * a regular file, then hands over to one maker chosen by the source's kind. The file readers get
 * the memory limit before they decode, and a texture program is checked and its work estimated
 * before it runs. Failure comes back as false, and the caller adds the picture's place to the
 * reason.
 */
#include "app/ScenePictureFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/BuiltinPrograms.h"
#include "image/BuiltinImages.h"
#include "image/Gradient.h"
#include "image/PackedImage.h"
#include "texgen/GeneratedImage.h"
#include "texgen/ProgramCost.h"
#include "texgen/ProgramLoader.h"
#include "texgen/ProgramValidator.h"
#include "texgen/TextPicture.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/FileBytes.h"
#include "tools/vqpack/PackedFile.h"

namespace {

// The program's picture, uploaded later with an alpha channel when it has an
// alpha layer (as generateImageTo would).
bool makeGenerated(const TextureProgram& program, ScenePicture& picture, const std::function<bool()>& stop = {}) {
    // A layer of -1 means the program has none, so this replaces the true that makeScenePicture
    // set beforehand.
    picture.alpha = program.alphaLayer != -1;
    return generateImage(program, picture.pixels, stop);
}

// A picture is read again on every reload and is never waited for: a FIFO
// (read once, and its open waits for a writer), a device or a folder is
// refused before any reader opens it. Opening without waiting tells which it
// is even for a FIFO nobody writes to.
bool regularFile(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer is about what was really opened; a
    // symbolic link to a regular file passes.
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    if (!regular) error = "'" + path + "' is not a regular file (a picture is read again on every save)";
    return regular;
}

bool builtin(BuiltinPicture which, ScenePicture& picture, std::string& error) {
    const PackedImage* packed[] = {&packedImage0, &packedImage1, &packedImage2, &packedImage3};
    const TextureProgram* programs[] = {&voteProgram, &loveProgram, &creditsProgram};
    switch (which) {
    case BuiltinPicture::Gradient:
        picture.pixels.allocate(32, 32);
        fillGradient(picture.pixels);
        return true;
    case BuiltinPicture::Packed0:
    case BuiltinPicture::Packed1:
    case BuiltinPicture::Packed2:
    case BuiltinPicture::Packed3:
        // The index is the distance from the first of the group, so Packed2 gives 2 and
        // packedImage2. The enumerators must stay consecutive and in the table's order; the same
        // holds for the programs below.
        return decodePackedImage(*packed[static_cast<int>(which) - static_cast<int>(BuiltinPicture::Packed0)],
                                 picture.pixels);
    case BuiltinPicture::Vote:
    case BuiltinPicture::Love:
    case BuiltinPicture::Credits:
        if (makeGenerated(*programs[static_cast<int>(which) - static_cast<int>(BuiltinPicture::Vote)], picture))
            return true;
        error = "the built-in program was refused";
        return false;
    }
    return false;
}

bool png(const std::string& path, ScenePicture& picture, uint64_t memoryLimit, std::string& error) {
    RgbaPicture rgba;
    if (!readPng(path, rgba, &error, memoryLimit)) return false;
    picture.pixels.allocate(rgba.width, rgba.height);
    // Bytes in memory run blue, green, red, alpha.
    for (size_t i = 0; i < static_cast<size_t>(rgba.width) * rgba.height; ++i) {
        const uint8_t* p = &rgba.rgba[i * 4];
        // Red 255, green 128, blue 0, alpha 255 becomes 0xFFFF8000. The casts come before the
        // shifts because a byte promotes to int, where 255 << 24 does not fit.
        picture.pixels.pixels[i] = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
                                   static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    return true;
}

bool packedFile(const std::string& path, ScenePicture& picture, uint64_t memoryLimit, std::string& error) {
    std::vector<uint8_t> bytes;
    // Two bounds apply: maxPackedFileBytes on the file as stored, memoryLimit on what parsing it
    // may take.
    if (!readFileBytes(path, maxPackedFileBytes, bytes, &error)) return false;
    PackedFile file;
    if (!parsePackedFile(bytes, file, &error, memoryLimit)) return false;
    if (!decodePackedImage(file.view(), picture.pixels)) {
        error = "the packed picture does not decode";
        return false;
    }
    return true;
}

bool programFile(const std::string& path, ScenePicture& picture, const PictureLimits& limits,
                 const std::function<bool()>& stop, std::string& error) {
    ProgramFile file;
    if (!loadProgram(path, file, &error, limits.memory)) return false;
    const TextureProgram program = file.program();
    // Validation comes first, so the estimate and the run below only see a program that passed it.
    const ProgramCheck check = validateProgram(program);
    if (!check.ok()) {
        error = describeFault(check, program);
        return false;
    }
    // An estimate equal to the limit still runs.
    if (const uint64_t work = programWork(program); work > limits.work) {
        error = overWorkLimit(work, limits.work) + " (see --max-work)";
        return false;
    }
    if (!makeGenerated(program, picture, stop)) {
        // A false result does not tell a stop from a failure, so `stop` is asked again to choose
        // the reason.
        error = stop && stop() ? "stopped" : "the program did not run";
        return false;
    }
    return true;
}

}  // namespace

bool makeScenePicture(const ShowPicture& source, ScenePicture& picture, const PictureLimits& limits,
                      const std::function<bool()>& stop, std::string& error) {
    picture.filter = source.filter;
    picture.wrap = source.wrap;
    picture.alpha = true;
    // Built-in pictures and text have no file to open, so the check is skipped for them.
    const bool fromFile = source.file != PictureFile::None && source.file != PictureFile::Text;
    if (fromFile && !regularFile(source.path, error)) return false;
    switch (source.file) {
    case PictureFile::None: return builtin(source.builtin, picture, error);
    case PictureFile::Png: return png(source.path, picture, limits.memory, error);
    case PictureFile::Packed: return packedFile(source.path, picture, limits.memory, error);
    case PictureFile::Program: return programFile(source.path, picture, limits, stop, error);
    case PictureFile::Text:
        return makeTextPicture({source.text, source.font, source.size, source.weight}, limits.memory, picture.pixels, error);
    }
    return false;
}
