#pragma once
// Numbered PNG files, one per frame. Each file appears whole under its name
// (written under a temporary name, then renamed). The capture runs it on a
// writer thread (AsyncSink), so the renderer does not wait for zlib.
#include "capture/CaptureSink.h"
#include "capture/FramePath.h"

class PngSequenceWriter : public CaptureSink {
public:
    explicit PngSequenceWriter(FramePattern pattern) : pattern_(std::move(pattern)) {}

    bool start(std::string& error) override;
    bool write(int64_t frame, std::vector<uint8_t>& bgra, int width, int height, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

private:
    FramePattern pattern_;
    std::vector<int64_t> written_;
};
