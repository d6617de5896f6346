// The show's own start-up, frame loop and shut-down driven by a recorder in
// place of the live window and clock: every frame at its fixed time, read
// from the virtual display, until the timeline ends the show.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "app/Demo.h"
#include "app/Timeline.h"
#include "capture/FrameRate.h"
#include "compat/Offscreen.h"
#include "compat/Sound.h"
#include "compat/win32.h"

namespace {

class TimesRecorder : public FrameRecorder {
public:
    explicit TimesRecorder(FrameRate rate) : rate(rate) {}

    bool begin(HWND window, std::string&) override {
        this->window = window;
        held = compatHoldVirtualDisplay(window);
        return true;
    }
    uint32_t frameTime() const override { return static_cast<uint32_t>(frameTimeMs(frame, rate)); }
    bool wantsFrame() const override { return true; }
    bool drawsFrame(int32_t time) const override { return time < drawnBefore; }
    void frameDone(int32_t time) override {
        times.push_back(time);
        volumes.push_back(soundChannelVolume(0));
        std::vector<uint8_t> rows;
        int width = 0, height = 0;
        if (compatReadFrame(window, rows, width, height) && width == 640 && height == 480) {
            // The middle pixel's colour (BGRA), to see the picture change.
            const size_t middle = (240u * 640u + 320u) * 4u;
            middles.push_back(rows[middle] | rows[middle + 1] << 8 | rows[middle + 2] << 16);
            pictures.push_back(std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size())));
        }
        ++frame;
    }
    int finish(LoopEnd end, std::string&) override {
        ended = end;
        finished = true;
        return 0;
    }

    FrameRate rate;
    int32_t drawnBefore = INT32_MAX;
    HWND window = nullptr;
    bool held = false;
    int64_t frame = 0;
    std::vector<int32_t> times;
    std::vector<int> volumes;
    std::vector<uint32_t> middles;
    std::vector<size_t> pictures;  // a hash of each whole frame
    LoopEnd ended = LoopEnd::Quit;
    bool finished = false;
};

// Each case runs the whole application in this process, which a program
// does once: what a run leaves is put back after it. Its window, closed at
// the end, leaves a quit message in the thread's queue (as a Win32
// program's does, which then ends), which the next run would read as its
// own; the timeline's static layers still hold the blob, drawing with a
// texture of the run's scene, which is gone.
class CaptureRecorder : public ::testing::Test {
protected:
    void TearDown() override {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        Demo scene;
        resetTimeline(scene);
    }
};

TEST_F(CaptureRecorder, EveryFrameAtItsTimeUntilTheShowEnds) {
    TimesRecorder recorder(FrameRate{1, 1});
    std::string failure;
    ASSERT_EQ(runApplication(recorder, failure), 0) << failure;
    ASSERT_TRUE(recorder.finished);
    EXPECT_EQ(recorder.ended, LoopEnd::ShowOver);
    EXPECT_TRUE(recorder.held) << "the frames must come from the off-screen framebuffer";
    ASSERT_EQ(recorder.times.size(), 46u) << "one frame per second below 46000 ms";
    for (size_t k = 0; k < recorder.times.size(); ++k) EXPECT_EQ(recorder.times[k], static_cast<int32_t>(k * 1000));
    ASSERT_EQ(recorder.middles.size(), recorder.times.size()) << "every frame must be readable";
    // The picture changes over the show: not one colour throughout.
    size_t changes = 0;
    for (size_t k = 1; k < recorder.middles.size(); ++k) changes += recorder.middles[k] != recorder.middles[k - 1];
    EXPECT_GT(changes, 5u);
    ASSERT_EQ(recorder.pictures.size(), recorder.times.size());
    EXPECT_NE(recorder.pictures[45], recorder.pictures[44]) << "the picture moves up to the last frame";
    // Channel 0's volume is taken after each frame: full until the fade
    // starts at 44 s, partway down a second later.
    EXPECT_EQ(recorder.volumes.front(), 255);
    EXPECT_EQ(recorder.volumes[44], 255);
    EXPECT_GT(recorder.volumes[45], 0);
    EXPECT_LT(recorder.volumes[45], 255);
}

TEST_F(CaptureRecorder, AFrameNotDrawnIsStillPassedWithItsVolume) {
    TimesRecorder recorder(FrameRate{1, 1});
    recorder.drawnBefore = 44500;  // the last frame, inside the fade, is not drawn
    std::string failure;
    ASSERT_EQ(runApplication(recorder, failure), 0) << failure;
    EXPECT_EQ(recorder.ended, LoopEnd::ShowOver);
    ASSERT_EQ(recorder.times.size(), 46u) << "an undrawn frame is passed like the others";
    // It set the volume as a drawn one would (the whole show's run above:
    // partway down), and left the picture before it in place: nothing
    // cleared, nothing drawn, where a drawn frame differs.
    EXPECT_GT(recorder.volumes[45], 0);
    EXPECT_LT(recorder.volumes[45], 255);
    ASSERT_EQ(recorder.pictures.size(), 46u);
    EXPECT_EQ(recorder.pictures[45], recorder.pictures[44]);
}

}  // namespace
