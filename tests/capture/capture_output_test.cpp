// The table of capture outputs: what each --capture PATH writes, and the
// names it refuses before anything runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "capture/CaptureOutput.h"

using ::testing::HasSubstr;

TEST(CaptureOutput, EachPathIsAnOutputOfTheTableOrRefused) {
    struct Case {
        const char* path;
        bool accepted;
        CaptureKind kind;
        const char* container;  // a video's; the file name written for PNG
    };
    const Case cases[] = {
        {"show.mp4", true, CaptureKind::Video, "mp4"},
        {"dir/Show.MKV", true, CaptureKind::Video, "matroska"},
        {"clip.mov", true, CaptureKind::Video, "mov"},
        {"50%.mp4", true, CaptureKind::Video, "mp4"},
        {"/dev/null", true, CaptureKind::Stream, "matroska"},  // a device: written into
        {"frames/%05d.png", true, CaptureKind::Frames, "frames/00007.png"},
        {"shot.png", true, CaptureKind::Picture, "shot.png"},
        {"F.PNG", true, CaptureKind::Picture, "F.PNG"},
        {"x.txt", false, CaptureKind::Video, ""},
        {"x.webm", false, CaptureKind::Video, ""},
        {"x.gif", false, CaptureKind::Video, ""},
        {"noextension", false, CaptureKind::Video, ""},
        {"dir.mp4/", false, CaptureKind::Video, ""},
        {".mp4", false, CaptureKind::Video, ""},
        {"frames/%05d.jpg", false, CaptureKind::Frames, ""},
        {"f%s-%04d.png", false, CaptureKind::Frames, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureOutput output;
        std::string error;
        ASSERT_EQ(classifyCaptureOutput(c.path, output, error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_THAT(error, HasSubstr(c.path)) << error;
            continue;
        }
        EXPECT_EQ(output.kind, c.kind);
        if (output.row().encoded) EXPECT_EQ(output.container, c.container);
        else EXPECT_EQ(framePathFor(output.pattern, 7), c.container);
    }
    // A refused video name is told which containers there are.
    CaptureOutput output;
    std::string error;
    ASSERT_FALSE(classifyCaptureOutput("x.webm", output, error));
    EXPECT_THAT(error, HasSubstr(".mp4, .mkv or .mov")) << error;
}

// The rows are in the kinds' order, each kind has one, and each row's own
// example is read as that kind: a row that another one before it shadows, or
// a kind left without a row, fails here.
TEST(CaptureOutput, EveryKindHasOneRowWhoseExampleIsItsOwn) {
    int index = 0;
    for (const CaptureKindRow& row : captureKinds()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(row.kind), index++);
        EXPECT_EQ(&captureKindRow(row.kind), &row);
        ASSERT_NE(row.makeSink, nullptr);
        CaptureOutput output;
        std::string error;
        ASSERT_TRUE(classifyCaptureOutput(row.example, output, error)) << error;
        EXPECT_EQ(output.kind, row.kind);
        // An encoded output has a container to write; the PNG kinds none.
        EXPECT_EQ(output.container.empty(), !row.encoded) << output.container;
        // The help and the refusal name every row.
        EXPECT_THAT(captureOutputsHelp(), HasSubstr(row.example));
        ASSERT_FALSE(classifyCaptureOutput("x.txt", output, error));
        EXPECT_THAT(error, HasSubstr(row.name)) << error;
    }
    EXPECT_EQ(index, static_cast<int>(CaptureKind::Stream) + 1);
}
