#include "image/PixelImage.h"

#include <cstddef>

void PixelImage::allocate(int32_t newWidth, int32_t newHeight) {
    release();
    // An empty or negative size holds nothing: pixels stays null and the
    // size stays 0 x 0, so width * height always matches the buffer.
    if (newWidth <= 0 || newHeight <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight);
    pixels = new uint32_t[count];
    width = newWidth;
    height = newHeight;
}

void PixelImage::release() {
    if (pixels == nullptr) {
        return;
    }
    delete[] pixels;
    pixels = nullptr;
    width = 0;
    height = 0;
}
