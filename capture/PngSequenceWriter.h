#pragma once
// Numbered PNG files, one per frame. The capture runs it on a writer thread
// (AsyncSink), so the renderer does not wait for zlib. Every frame is written
// under a temporary name beside its own and all get their names in finish(),
// so a capture that fails or is interrupted (or meets a read-only frame) leaves the folder as it found it:
// frames of an earlier capture there, even those with the same numbers, stay
// as they were. A completed capture replaces them.
#include <functional>

#include "capture/CaptureSink.h"
#include "capture/FramePath.h"

class PngSequenceWriter : public CaptureSink {
public:
    // `stop` is asked while finish() waits for a FIFO's reader.
    explicit PngSequenceWriter(FramePattern pattern, std::function<bool()> stop = {})
        : pattern_(std::move(pattern)), stop_(std::move(stop)) {}
    ~PngSequenceWriter() override;

    bool start(std::string& error) override;
    // Frames have no sound here: the volume is not used.
    bool write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
               std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

private:
    std::string temporaryFor(int64_t frame) const;

    FramePattern pattern_;
    std::function<bool()> stop_;
    std::vector<int64_t> written_;      // under their temporary names
    std::vector<std::string> created_;  // final names that were free before finish()
};
