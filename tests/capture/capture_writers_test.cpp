// The capture's writers on their own, with real files and a real ffmpeg: PNG
// frames that get their names only when the capture completes, a video with
// its soundtrack as a player decodes it, and the faults a capture meets (a
// full device, a folder removed under it, an encoder killed) failing with a
// reason and leaving nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/CaptureOutput.h"
#include "capture/FrameRate.h"
#include "capture/PngSequenceWriter.h"
#include "capture/VideoEncoder.h"
#include "tests/compat/sound_files.h"
#include "tests/support/DeviceNodes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the PNG and video writers directly on small one-colour frames in fresh temporary folders,
// then judges them by what is on disk: the names present, decoded pixels, ffprobe's values and
// measured sound levels. The tests keep to one order: start, write for each frame, then finish,
// with discard after a failure. Helpers build frames, list folders with their hidden names, run
// shell commands and find this process's ffmpeg children. The fault tests break something after
// start has succeeded, so the error text and the names left behind can both be checked.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A frame of one colour, BGRA as the renderer hands it over.
std::vector<uint8_t> solidFrame(uint8_t red, uint8_t green, uint8_t blue) {
    // 64 x 48 x 4 gives 12288 bytes; the cast comes first so that the whole product is computed in
    // size_t.
    std::vector<uint8_t> bgra(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = blue;
        bgra[i + 1] = green;
        bgra[i + 2] = red;
        bgra[i + 3] = 255;
    }
    return bgra;
}

// The names in a folder, hidden ones (the temporaries) included.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception, so an empty result does not prove that the folder exists.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        names.insert(entry.path().filename().string());
    return names;
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The parentheses make the redirections cover a whole pipeline. Both output files lie in `dir` and
// are removed again, so later comparisons of its names do not meet them. Only the text comes back:
// a caller sees a failed command by its missing or unexpected output.
std::string shell(const std::string& dir, const std::string& command) {
    const std::string out = dir + "/.shell.out", err = dir + "/.shell.err";
    const std::string text = runCommand("(" + command + ") >'" + out + "' 2>'" + err + "'", out, err).out;
    std::remove(out.c_str());
    std::remove(err.c_str());
    return text;
}

// A pipe to a reader that stopped must fail a write, not end the test.
class CaptureWriters : public ::testing::Test {
protected:
    // The signal's handling belongs to the whole process, so the former handler is kept for
    // TearDown to put back before other tests run.
    void SetUp() override { previous_ = signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { signal(SIGPIPE, previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
};

TEST_F(CaptureWriters, PngFramesGetTheirNamesWholeOnlyWhenTheCaptureCompletes) {
    const std::string dir = makeTempDir("writers-png");
    FramePattern pattern;
    // This call also fills `pattern`, which the writer needs, so it must come before the writer is
    // made.
    ASSERT_EQ(classifyFramePath(dir + "/f%03d.png", pattern), FramePathKind::Sequence);
    // An earlier capture's frame 1 stays until this one is complete.
    writeText(dir + "/f001.png", "earlier");
    PngSequenceWriter writer(pattern);
    std::string error;
    ASSERT_TRUE(writer.start(error)) << error;
    std::vector<uint8_t> red = solidFrame(255, 0, 0), blue = solidFrame(0, 0, 255);
    ASSERT_TRUE(writer.write(1, 255, red, kWidth, kHeight, error)) << error;
    ASSERT_TRUE(writer.write(2, 255, blue, kWidth, kHeight, error)) << error;
    // Checked between the last write and finish(): the old f001.png must be untouched and f002.png
    // must not exist yet.
    EXPECT_EQ(readText(dir + "/f001.png"), "earlier");
    EXPECT_EQ(namesIn(dir).count("f002.png"), 0u);
    ASSERT_TRUE(writer.finish(error)) << error;
    // Comparing the whole set also catches a temporary left beside the frames.
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"f001.png", "f002.png"}));
    // Each file is its own frame, in RGBA.
    const struct {
        const char* name;
        uint8_t red, blue;
    } expected[] = {{"f001.png", 255, 0}, {"f002.png", 0, 255}};
    for (const auto& frame : expected) {
        SCOPED_TRACE(frame.name);
        RgbaPicture picture;
        ASSERT_TRUE(readPng(dir + "/" + frame.name, picture, &error)) << error;
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        // Red and blue are the channels that trade places between BGRA and RGBA, so a missing swap
        // shows here: f001.png must have 255 at byte 0 and 0 at byte 2.
        EXPECT_EQ(picture.rgba[0], frame.red);
        EXPECT_EQ(picture.rgba[2], frame.blue);
        // Two bytes before the end is the last pixel's blue: of 12288 bytes, the last pixel starts
        // at 12284 and its blue is at 12286. With the first pixel, this covers both ends of the
        // picture.
        EXPECT_EQ(picture.rgba[picture.rgba.size() - 2], frame.blue);
    }
}

TEST_F(CaptureWriters, APngFrameThatCannotBeWrittenFailsWithItsNameAndLeavesNothing) {
    struct Case {
        const char* label;
        const char* pattern;  // under the case's folder; "FULL": a device that is always full
        bool failsInWrite;    // else only finish() can see it
        const char* reason;
    };
    const Case cases[] = {
        {"the folder removed", "gone/f%03d.png", true, "No such file or directory"},
        {"a full device", "FULL", false, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dir = makeTempDir("writers-png-fault");
        std::string path = dir + "/" + c.pattern;
        // The device gets its path from testDevice; only the other case needs a real folder to
        // take away.
        if (std::string(c.pattern) == "FULL") {
            path = testDevice(dir, "full");
            ASSERT_FALSE(path.empty());
        } else {
            ASSERT_EQ(mkdir((dir + "/gone").c_str(), 0755), 0);
        }
        CaptureOutput output;
        std::string error;
        ASSERT_TRUE(classifyCaptureOutput(path, output, error)) << error;
        PngSequenceWriter writer(output.pattern);
        ASSERT_TRUE(writer.start(error)) << error;
        if (!c.failsInWrite) {
            std::vector<uint8_t> frame = solidFrame(0, 255, 0);
            ASSERT_TRUE(writer.write(0, 255, frame, kWidth, kHeight, error)) << error;
        } else {
            // rmdir takes only an empty folder, so this also requires that start() has put nothing
            // in it.
            ASSERT_EQ(rmdir((dir + "/gone").c_str()), 0);
        }
        std::vector<uint8_t> frame = solidFrame(0, 255, 0);
        // Frame 1 is the one that fails in the folder case, as frame 0 is written only for the
        // device. There the path expected in the message ends in gone/f001.png.
        const bool written = writer.write(1, 255, frame, kWidth, kHeight, error);
        EXPECT_EQ(written, !c.failsInWrite) << error;
        // finish() is tried only after a successful write, so in the folder case `error` still
        // holds the write's own reason.
        if (written) {
            EXPECT_FALSE(writer.finish(error));
        }
        writer.discard();
        // The reason is the system's, about the name the user gave.
        EXPECT_THAT(error, HasSubstr(c.reason)) << error;
        EXPECT_THAT(error, HasSubstr(framePathFor(output.pattern, 1))) << error;
        // Temporary names start with .velta-, and the message must not show one.
        EXPECT_THAT(error, Not(HasSubstr(".velta-"))) << error;
        std::set<std::string> left = namesIn(dir);
        // The device node was put there by the test itself; in the folder case this erases
        // nothing.
        left.erase("full");
        EXPECT_TRUE(left.empty()) << *left.begin();
    }
}

// ffprobe's one value for the first stream of a kind ("v", "a").
std::string probe(const std::string& dir, const std::string& file, const char* stream, const char* entry) {
    // -count_frames makes ffprobe read the stream through, which nb_read_frames needs. The output
    // format drops section and key names, leaving the bare value. A file without such a stream
    // gives an empty string, which the silent video's check relies on.
    std::string out = shell(dir, std::string("ffprobe -v error -select_streams ") + stream +
                                     ":0 -count_frames -show_entries stream=" + entry +
                                     " -of default=nw=1:nk=1 '" + file + "'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The video's soundtrack, decoded back to 44.1 kHz stereo samples.
std::vector<int16_t> decodedSound(const std::string& dir, const std::string& file) {
    const std::string raw = dir + "/sound.raw";
    // sound.raw stays in `dir`, so compare the folder's names before calling this.
    shell(dir, "ffmpeg -v error -nostdin -y -i '" + file + "' -vn -f s16le -ar 44100 -ac 2 '" + raw + "'");
    const std::vector<char> bytes = soundtest::readBytes(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Samples are little-endian: bytes 0x34 0x12 become 0x1234. Without the unsigned casts a low
    // byte such as 0x80 could be sign-extended and overwrite the high byte.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

TEST_F(CaptureWriters, AVideoIsItsFramesAndTheirSoundtrackAtEachFramesVolume) {
    const std::string dir = makeTempDir("writers-video");
    const std::string music = soundtest::makeTone(dir, "tone", 44100, 2, 3.0, 440.0, 0.5);
    const std::string path = dir + "/clip.mkv";
    VideoEncoder encoder(path, "matroska", FrameRate{30, 1}, VideoQuality{}, music, true);
    std::string error;
    ASSERT_TRUE(encoder.start(error)) << error;
    EXPECT_TRUE(encoder.withSound());
    EXPECT_TRUE(encoder.notice().empty()) << encoder.notice();
    // One second loud, one second silent, the picture red then blue.
    for (int64_t frame = 0; frame < 60; ++frame) {
        // At 30 frames/s, frame 30 is the start of the second second, so picture and volume both
        // change at sample 44100.
        std::vector<uint8_t> bgra = frame < 30 ? solidFrame(255, 0, 0) : solidFrame(0, 0, 255);
        ASSERT_TRUE(encoder.write(frame, frame < 30 ? 255 : 0, bgra, kWidth, kHeight, error)) << error;
    }
    EXPECT_EQ(namesIn(dir).count("clip.mkv"), 0u) << "named before it was complete";
    ASSERT_TRUE(encoder.finish(error)) << error;
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"clip.mkv", "tone.mp3", "tone.wav"}));

    EXPECT_EQ(probe(dir, path, "v", "codec_name"), "h264");
    EXPECT_EQ(probe(dir, path, "v", "width"), std::to_string(kWidth));
    EXPECT_EQ(probe(dir, path, "v", "height"), std::to_string(kHeight));
    EXPECT_EQ(probe(dir, path, "v", "nb_read_frames"), "60");
    EXPECT_EQ(probe(dir, path, "a", "codec_name"), "aac");
    // The first and the last frame as a player shows them.
    const std::string first = shell(dir, "ffmpeg -v error -nostdin -i '" + path +
                                             "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - | head -c 3 | od -An -tu1");
    // Seeking to 0.1 s before the end leaves about three frames at this rate, all of them blue.
    // head keeps the first pixel's three bytes and od prints them as decimals for sscanf.
    const std::string last = shell(dir, "ffmpeg -v error -nostdin -sseof -0.1 -i '" + path +
                                            "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - | head -c 3 | od -An -tu1");
    unsigned r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(first.c_str(), "%u %u %u", &r, &g, &b), 3) << first;
    // The limits are loose because the colour conversion and the encoding shift the values a
    // little.
    EXPECT_GT(r, 200u);
    EXPECT_LT(b, 60u);
    ASSERT_EQ(std::sscanf(last.c_str(), "%u %u %u", &r, &g, &b), 3) << last;
    EXPECT_LT(r, 60u);
    EXPECT_GT(b, 200u);

    // The music at full volume for the first second, silent in the second.
    const std::vector<int16_t> sound = decodedSound(dir, path);
    // Two seconds are 88200 samples a channel; 83790 to 97020 are accepted. The lower limit is an
    // ASSERT because the quiet window below ends exactly at 48510 + 35280 = 83790.
    ASSERT_GE(sound.size() / 2, 44100u * 19 / 10) << "the soundtrack is shorter than the frames";
    EXPECT_LE(sound.size() / 2, 44100u * 22 / 10) << "the soundtrack runs past the frames";
    // The windows run from 0.1 to 0.9 s and from 1.1 to 1.9 s, a tenth of a second clear of the
    // volume change, where the codec may smear the sound. A tone at half of full scale has an RMS
    // near 11585, well above 8000.
    const double loud = soundtest::rms(sound, 4410, 35280, 0);
    const double quiet = soundtest::rms(sound, 48510, 35280, 0);
    EXPECT_GT(loud, 8000.0);
    EXPECT_LT(quiet, 100.0);
}

TEST_F(CaptureWriters, MusicThatCannotBeUsedFailsWhenNamedElseTheVideoIsSilentWithANotice) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "--music named" : "the default music");
        const std::string dir = makeTempDir("writers-nomusic");
        const std::string path = dir + "/silent.mp4";
        VideoEncoder encoder(path, "mp4", FrameRate{10, 1}, VideoQuality{}, dir + "/missing.mp3", named);
        std::string error;
        const bool started = encoder.start(error);
        EXPECT_EQ(started, !named) << error;
        // Only music that was named counts as unusable input; missing default music leaves a
        // notice and the capture goes on.
        EXPECT_EQ(encoder.inputUnusable(), named);
        if (named) {
            EXPECT_THAT(error, HasSubstr("cannot use the music")) << error;
            encoder.discard();
            EXPECT_TRUE(namesIn(dir).empty());
            // This encoder never started, so there are no frames to write or file to probe.
            continue;
        }
        EXPECT_FALSE(encoder.withSound());
        EXPECT_THAT(encoder.notice(), HasSubstr("no sound")) << encoder.notice();
        for (int64_t frame = 0; frame < 5; ++frame) {
            std::vector<uint8_t> bgra = solidFrame(0, 255, 0);
            ASSERT_TRUE(encoder.write(frame, 255, bgra, kWidth, kHeight, error)) << error;
        }
        ASSERT_TRUE(encoder.finish(error)) << error;
        EXPECT_EQ(probe(dir, path, "v", "nb_read_frames"), "5");
        EXPECT_EQ(probe(dir, path, "a", "codec_name"), "") << "a silent video has no sound stream";
    }
}

// The ffmpeg children of this process whose command line holds `marker`.
std::vector<pid_t> ffmpegChildren(const std::string& marker) {
    std::vector<pid_t> found;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state, parent;
        stat >> pid >> comm >> state >> parent;
        // The fields are split at spaces, which works for "(ffmpeg)" as it holds none. A process
        // that ended meanwhile reads as empty strings and is skipped here.
        if (parent != self || comm != "(ffmpeg)") continue;
        std::string command = readText(entry.path().string() + "/cmdline");
        // The kernel separates the arguments with NUL bytes; as spaces, the command line can be
        // searched as ordinary text.
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.find(marker) != std::string::npos) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

TEST_F(CaptureWriters, AVideoThatCannotBeCompletedFailsWithAReasonAndLeavesNothing) {
    enum class Fault { EncoderKilled, SoundEncoderKilled, FolderRemoved, FullDevice };
    const struct {
        const char* label;
        Fault fault;
        const char* reason;
    } cases[] = {
        {"the video encoder killed", Fault::EncoderKilled, "ffmpeg"},
        {"the soundtrack's encoder killed", Fault::SoundEncoderKilled, "ffmpeg"},
        {"the folder removed", Fault::FolderRemoved, "No such file or directory"},
        {"a full device", Fault::FullDevice, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string dir = makeTempDir("writers-video-fault");
        const std::string music = soundtest::makeTone(dir, "tone", 44100, 2, 1.0, 440.0, 0.5);
        // The video gets a folder of its own, so that it can be removed without touching the
        // music.
        ASSERT_EQ(mkdir((dir + "/out").c_str(), 0755), 0);
        std::string path = dir + "/out/v.mkv";
        if (c.fault == Fault::FullDevice) {
            path = testDevice(dir + "/out", "full");
            ASSERT_FALSE(path.empty());
        }
        CaptureOutput output;
        std::string error;
        ASSERT_TRUE(classifyCaptureOutput(path, output, error)) << error;
        VideoEncoder encoder(path, output.container, FrameRate{30, 1}, VideoQuality{}, music, true);
        ASSERT_TRUE(encoder.start(error)) << error;
        std::vector<uint8_t> bgra = solidFrame(255, 255, 0);
        ASSERT_TRUE(encoder.write(0, 255, bgra, kWidth, kHeight, error)) << error;
        if (c.fault == Fault::EncoderKilled || c.fault == Fault::SoundEncoderKilled) {
            // The codec name on the command line tells the two encoders apart. Exactly one match
            // is required, so that the kill hits the intended child.
            const std::vector<pid_t> children = ffmpegChildren(c.fault == Fault::EncoderKilled ? "libx264" : "aac");
            ASSERT_EQ(children.size(), 1u);
            ASSERT_EQ(kill(children[0], SIGKILL), 0);
        }
        // Files already open there can still be written after their names are gone, so this fault
        // too may first show in finish().
        if (c.fault == Fault::FolderRemoved) std::filesystem::remove_all(dir + "/out");
        // A dead encoder is seen by a later write (once the pipe is full) or
        // at the end at the latest.
        bool failed = false;
        // Stopping at the first failure keeps its reason in `error`, with no later call to replace
        // it.
        for (int64_t frame = 1; frame < 30 && !failed; ++frame) {
            bgra = solidFrame(255, 255, 0);
            failed = !encoder.write(frame, 255, bgra, kWidth, kHeight, error);
        }
        if (!failed) failed = !encoder.finish(error);
        EXPECT_TRUE(failed);
        encoder.discard();
        EXPECT_THAT(error, HasSubstr(c.reason)) << error;
        // A removed folder must also stay removed: "out" is expected only in the other cases.
        std::set<std::string> expected = {"tone.mp3", "tone.wav"};
        if (c.fault != Fault::FolderRemoved) expected.insert("out");
        EXPECT_EQ(namesIn(dir), expected);
        // A device's temporaries are in the temporary folder.
        const char* tmp = std::getenv("TMPDIR");
        // The process id in the prefix limits this to the test's own temporaries, since other
        // programs share the folder.
        for (const std::string& name : namesIn(tmp && tmp[0] ? tmp : "/tmp"))
            EXPECT_NE(name.rfind(".velta-" + std::to_string(getpid()) + "-", 0), 0u) << name;
        if (c.fault != Fault::FolderRemoved) {
            std::set<std::string> out = namesIn(dir + "/out");
            out.erase("full");
            EXPECT_TRUE(out.empty()) << *out.begin();
        }
    }
}

}  // namespace
