#include "app/ScenePictureFiles.h"

#include "programs/BuiltinPrograms.h"
#include "image/BuiltinImages.h"
#include "image/Gradient.h"
#include "image/PackedImage.h"
#include "texgen/GeneratedImage.h"
#include "texgen/ProgramLoader.h"
#include "texgen/ProgramValidator.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/FileBytes.h"
#include "tools/vqpack/PackedFile.h"

namespace {

// The program's picture, uploaded later with an alpha channel when it has an
// alpha layer (as generateImageTo would).
bool makeGenerated(const TextureProgram& program, ScenePicture& picture) {
    picture.alpha = program.alphaLayer != -1;
    return generateImage(program, picture.pixels);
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
        picture.pixels.pixels[i] = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 |
                                   static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    return true;
}

bool packedFile(const std::string& path, ScenePicture& picture, uint64_t memoryLimit, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, maxPackedFileBytes, bytes, &error)) return false;
    PackedFile file;
    if (!parsePackedFile(bytes, file, &error, memoryLimit)) return false;
    if (!decodePackedImage(file.view(), picture.pixels)) {
        error = "the packed picture does not decode";
        return false;
    }
    return true;
}

bool programFile(const std::string& path, ScenePicture& picture, uint64_t memoryLimit, std::string& error) {
    ProgramFile file;
    if (!loadProgram(path, file, &error, memoryLimit)) return false;
    const TextureProgram program = file.program();
    const ProgramCheck check = validateProgram(program);
    if (!check.ok()) {
        error = describeFault(check, program);
        return false;
    }
    if (!makeGenerated(program, picture)) {
        error = "the program did not run";
        return false;
    }
    return true;
}

}  // namespace

bool makeScenePicture(const ShowPicture& source, ScenePicture& picture, uint64_t memoryLimit, std::string& error) {
    picture.filter = source.filter;
    picture.wrap = source.wrap;
    picture.alpha = true;
    switch (source.file) {
    case PictureFile::None: return builtin(source.builtin, picture, error);
    case PictureFile::Png: return png(source.path, picture, memoryLimit, error);
    case PictureFile::Packed: return packedFile(source.path, picture, memoryLimit, error);
    case PictureFile::Program: return programFile(source.path, picture, memoryLimit, error);
    }
    return false;
}
