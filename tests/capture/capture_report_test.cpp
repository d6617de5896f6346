// What a capture says on stderr: the progress line, how often it comes, and
// the closing line naming what was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/CaptureReport.h"

TEST(CaptureReport, ProgressLines) {
    struct Case {
        int64_t done, total;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 2760, 0.0, "frame 0 of 2760 (0%)"},  // no rate before a frame is done
        {0, 2760, 3.5, "frame 0 of 2760 (0%)"},  // still passing the frames before --from
        {600, 2760, 10.0, "frame 600 of 2760 (21%), 60.0 frames/s, 36 s left"},
        {2759, 2760, 45.98, "frame 2759 of 2760 (99%), 60.0 frames/s, 0 s left"},  // 99 until the last
        {2760, 2760, 46.0, "frame 2760 of 2760 (100%), 60.0 frames/s, 0 s left"},
        {1, 3, 0.3, "frame 1 of 3 (33%), 3.3 frames/s, 1 s left"},
        {100, 10000, 20.0, "frame 100 of 10000 (1%), 5.0 frames/s, 33 min 0 s left"},
        {7, 10, 100.0, "frame 7 of 10 (70%), 0.1 frames/s, 43 s left"},
        {5, 4, 1.0, "frame 5 of 4 (125%), 5.0 frames/s, 0 s left"},  // never a negative time left
        {0, 0, 1.0, "frame 0 of 0 (100%)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captureProgressText(c.done, c.total, c.seconds), c.text)
            << c.done << " of " << c.total << " in " << c.seconds << " s";
}

TEST(CaptureReport, ProgressComesInPlaceOftenOrInALogRarely) {
    struct Case {
        bool terminal;
        std::vector<double> frames;  // seconds since the start, one per frame
        std::vector<bool> shown;
    };
    const Case cases[] = {
        // A terminal: the first frame at once, then at most four a second.
        {true, {0.0, 0.1, 0.26, 0.3, 0.52, 2.0}, {true, false, true, false, true, true}},
        // A log: nothing for ten seconds, then a line every ten seconds.
        {false, {0.0, 5.0, 9.99, 10.0, 12.0, 19.9, 20.1, 25.0}, {false, false, false, true, false, false, true, false}},
        // A frame that took 35 s gives one line, and the next ten seconds after it.
        {false, {1.0, 36.0, 37.0, 45.9, 46.1}, {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        CaptureProgressPace pace(c.terminal);
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(pace.due(c.frames[i]), c.shown[i]) << (c.terminal ? "terminal" : "log") << " at " << c.frames[i];
    }
}

TEST(CaptureReport, ClosingLineNamesWhatWasWritten) {
    struct Case {
        CaptureKind kind;
        const char* name;
        const char* lastName;
        int64_t frames;
        FrameRate rate;
        int32_t firstMs;
        bool audio;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {CaptureKind::Video, "show.mp4", "", 2760, {60, 1}, 0, true, 15.24,
         "wrote show.mp4: 2760 frames, 46.000 s, with audio, in 15.2 s"},
        {CaptureKind::Video, "clip.mkv", "", 360, {60, 1}, 24000, false, 4.06,
         "wrote clip.mkv: 360 frames, 6.000 s, without audio, in 4.1 s"},
        // A fractional rate: the running time of the frames at that rate.
        {CaptureKind::Video, "ntsc.mov", "", 2760, {60000, 1001}, 0, true, 20.0,
         "wrote ntsc.mov: 2760 frames, 46.046 s, with audio, in 20.0 s"},
        {CaptureKind::Video, "", "", 60, {30, 1}, 0, false, 2.0,
         "wrote to standard output: 60 frames, 2.000 s, without audio, in 2.0 s"},
        {CaptureKind::Video, "one.mp4", "", 1, {10, 1}, 0, true, 0.44,
         "wrote one.mp4: 1 frame, 0.100 s, with audio, in 0.4 s"},
        // Frames: the first and the last file, so the folder and the numbers; no audio to speak of.
        {CaptureKind::Frames, "frames/00000.png", "frames/02759.png", 2760, {60, 1}, 0, false, 61.0,
         "wrote frames/00000.png to frames/02759.png: 2760 frames, 46.000 s, in 61.0 s"},
        {CaptureKind::Frames, "f/200.png", "f/201.png", 2, {10, 1}, 20000, false, 0.96,
         "wrote f/200.png to f/201.png: 2 frames, 0.200 s, in 1.0 s"},
        {CaptureKind::Frames, "f/0007.png", "f/0007.png", 1, {1, 1}, 7000, false, 0.5,
         "wrote f/0007.png: 1 frame, 1.000 s, in 0.5 s"},
        // One picture: the show time it shows.
        {CaptureKind::Picture, "shot.png", "", 1, {60, 1}, 24000, false, 0.34,
         "wrote shot.png: the frame at 24.000 s, in 0.3 s"},
        {CaptureKind::Picture, "late.png", "", 1, {60000, 1001}, 1001, false, 1.0,
         "wrote late.png: the frame at 1.001 s, in 1.0 s"},
    };
    for (const Case& c : cases) {
        CaptureSummary summary;
        summary.kind = c.kind;
        summary.name = c.name;
        summary.lastName = c.lastName;
        summary.frames = c.frames;
        summary.rate = c.rate;
        summary.firstMs = c.firstMs;
        summary.audio = c.audio;
        summary.seconds = c.seconds;
        EXPECT_EQ(captureSummaryText(summary), c.text);
    }
}
