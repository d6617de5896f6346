#include "capture/PngSequenceWriter.h"

#include <sys/stat.h>

#include <cstdio>

#include "capture/CaptureFiles.h"
#include "capture/CapturePng.h"
#include "tools/cli/OutputFile.h"

PngSequenceWriter::~PngSequenceWriter() {
    for (int64_t frame : written_) std::remove(temporaryFor(frame).c_str());
}

bool PngSequenceWriter::start(std::string&) { return true; }

bool PngSequenceWriter::write(int64_t frame, int, std::vector<uint8_t>& bgra, int width, int height,
                              std::string& error) {
    const std::string path = temporaryFor(frame);
    if (!writeCapturePng(path, width, height, bgra.data(), error)) {
        // The reason names the frame the user asked for, not our temporary.
        const std::string shown = framePathFor(pattern_, frame);
        for (size_t at = error.find(path); at != std::string::npos; at = error.find(path, at + shown.size()))
            error.replace(at, path.size(), shown);
        return false;
    }
    written_.push_back(frame);
    return true;
}

std::string PngSequenceWriter::temporaryFor(int64_t frame) const {
    const std::string path = framePathFor(pattern_, frame);
    // The frame's number first: names cut short stay apart.
    return temporaryName(temporaryFolderFor(path), "frame-" + std::to_string(frame) + "-" + baseNameOf(path));
}

bool PngSequenceWriter::finish(std::string& error) {
    // What would fail a rename is found before the first one, so an earlier
    // capture's frames are not half replaced.
    for (int64_t frame : written_) {
        const std::string path = framePathFor(pattern_, frame);
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            error = "cannot write '" + path + "': it is a directory";
            return false;
        }
        if (!checkReplaceable(path, error)) return false;
    }
    // Renames only: this takes moments even for a whole show.
    for (size_t i = 0; i < written_.size(); ++i) {
        const std::string path = framePathFor(pattern_, written_[i]);
        struct stat info;
        const bool taken = lstat(path.c_str(), &info) == 0;
        const bool moved = deliverOutput(temporaryFor(written_[i]), path, stop_, error);
        if (moved && !taken) created_.push_back(path);
        if (!moved) {
            // Its temporary is gone either way; the rest wait for discard().
            written_.erase(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return false;
        }
    }
    written_.clear();
    return true;
}

void PngSequenceWriter::discard() {
    for (int64_t frame : written_) std::remove(temporaryFor(frame).c_str());
    written_.clear();
    // Frames that did get their names when a later one could not: only
    // those that replaced nothing can be taken back.
    for (const std::string& path : created_) std::remove(path.c_str());
    created_.clear();
}
