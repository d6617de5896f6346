/*
 * Reads the window's frame back, cuts the picture out of it row by row and writes that as a PNG.
 * The name is chosen just before writing, by testing candidates in the same folder the file goes
 * to. Whatever the outcome, the message names the show time; a failure adds its reason and returns
 * false.
 */
#include "app/SaveFrame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "capture/CapturePng.h"
#include "compat/Offscreen.h"
#include "compat/PictureMapping.h"

namespace {

std::string seconds(int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", ms / 1000.0);
    return text;
}

// Anything under the name, a dangling link too, takes it.
bool nameTaken(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string savedFrameName(int32_t showTimeMs, const std::function<bool(const std::string& name)>& taken) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "velta-%06d", static_cast<int>(showTimeMs));
    std::string name = std::string(stem) + ".png";
    for (int copy = 2; taken(name); ++copy) name = std::string(stem) + "-" + std::to_string(copy) + ".png";
    return name;
}

bool saveShownFrame(HWND window, int32_t showTimeMs, std::string& message) {
    const std::string what = "cannot save the frame at " + seconds(showTimeMs) + ": ";
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    // An empty size counts as a failed read, so the cropping below has at least one row and column
    // to work from.
    if (!compatReadFrame(window, rows, width, height) || width <= 0 || height <= 0) {
        message = what + "cannot read it back (" + compatLastError() + ")";
        return false;
    }
    // The picture's rectangle counts rows from the bottom; the rows read, from the top.
    const compat::PixelRect picture = compat::PictureMapping(width, height).picture();
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    std::vector<uint8_t> cropped(rowBytes * static_cast<size_t>(picture.height));
    // Turns the bottom-up y into the index of the picture's first row from the top: a frame 1000
    // high with a picture 960 high at y 30 gives 1000 - 990 = 10.
    const int top = height - (picture.y + picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stepped over at the full frame width, then picture.x pixels more to pass the
        // left bar, at four bytes a pixel.
        const uint8_t* from = rows.data() + (static_cast<size_t>(top + y) * width + picture.x) * 4;
        std::copy(from, from + rowBytes, cropped.data() + static_cast<size_t>(y) * rowBytes);
    }

    std::error_code cwdError;
    const std::filesystem::path folder = std::filesystem::current_path(cwdError);
    // When the working directory cannot be read, the bare name serves for both the test and the
    // write.
    const auto inFolder = [&](const std::string& name) { return cwdError ? name : (folder / name).string(); };
    const std::string path =
        inFolder(savedFrameName(showTimeMs, [&](const std::string& name) { return nameTaken(inFolder(name)); }));
    std::string error;
    if (!writeCapturePng(path, picture.width, picture.height, cropped.data(), error)) {
        message = what + error;
        return false;
    }
    message = "saved the frame at " + seconds(showTimeMs) + " as " + path + " (" + std::to_string(picture.width) +
              "x" + std::to_string(picture.height) + ")";
    return true;
}
