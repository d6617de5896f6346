#include "tools/pngio/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/cli/OutputFile.h"

bool readPng(const std::string& path, RgbaPicture& picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message[0] ? image.message : "cannot read PNG";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        if (error) *error = image.message[0] ? image.message : "cannot decode PNG";
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int32_t>(image.width);
    picture.height = static_cast<int32_t>(image.height);
    picture.rgba = std::move(buffer);
    return true;
}

bool writePngStream(std::FILE* file, int32_t width, int32_t height, int channels, const uint8_t* rows,
                    std::string* error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        if (error) *error = "bad picture size or channel count";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    errno = 0;
    if (!png_image_write_to_stdio(&image, file, 0, rows, 0, nullptr)) {
        const int fault = errno;
        // The system's reason when the file refused the bytes, else libpng's.
        if (error)
            *error = std::ferror(file) ? std::strerror(fault ? fault : EIO)
                                       : image.message[0] ? image.message : "cannot write PNG";
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int32_t width, int32_t height, int channels, const uint8_t* rows,
              std::string* error) {
    std::string why;
    OutputFile file;
    if (!file.open(path, why)) {
        if (error) *error = why;
        return false;
    }
    if (!writePngStream(file.stream(), width, height, channels, rows, &why)) {
        if (error) *error = "cannot write '" + path + "': " + why;
        return false;
    }
    if (!file.commit(why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}
