#include "capture/PngSequenceWriter.h"

#include <cstdio>

#include "capture/CapturePng.h"

bool PngSequenceWriter::start(std::string&) { return true; }

bool PngSequenceWriter::write(int64_t frame, std::vector<uint8_t>& bgra, int width, int height, std::string& error) {
    if (!writeCapturePng(framePathFor(pattern_, frame), width, height, bgra.data(), error)) return false;
    written_.push_back(frame);
    return true;
}

bool PngSequenceWriter::finish(std::string&) { return true; }

void PngSequenceWriter::discard() {
    for (int64_t frame : written_) std::remove(framePathFor(pattern_, frame).c_str());
    written_.clear();
}
