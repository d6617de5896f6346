#include "tools/pngio/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool writePng(const std::string& path, int32_t width, int32_t height, int channels,
              const uint8_t* rows, std::string* error) {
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
    const std::string partial = path + ".part";
    if (!png_image_write_to_file(&image, partial.c_str(), 0, rows, 0, nullptr)) {
        if (error) *error = image.message[0] ? image.message : "cannot write PNG";
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        if (error) *error = std::string("cannot rename into place: ") + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
