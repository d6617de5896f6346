// The velta-vqpack program itself: its output files, its errors and exit codes.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"
#include "tests/tools/PngWriting.h"
#include "tools/pngio/PngFile.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Runs the velta-vqpack program through the shell and checks what it writes, says and returns.
// Tests make small pictures with writeTestPng() in the folder the fixture creates, hand them to
// runTool(), and then compare files or look for words in the captured output. Damaged inputs are
// mostly made by packing a good picture first and changing its bytes. The tool is not started
// inside the test folder, so file arguments are given as full paths. The expected exit codes are 1
// for a bad input or a limit passed, 2 for a bad command line and 3 for a failed output.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// needs the difference has to check for the file itself.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inside single quotes the shell treats every character literally except the quote itself. That
// one is written by closing the quotes, adding an escaped quote and opening them again: it's
// becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `shell` runs first in the same shell (a limit the tool inherits).
ToolRun runTool(const fs::path& dir, const std::vector<std::string>& args, const std::string& shell = "") {
    // The prefix is joined directly to the tool's path, so it must end in its own separator, such
    // as "; " or "& ".
    std::string command = shell;
    command += quote(binaryDir() + "/velta-vqpack");
    // Appended piece by piece: "literal" + std::string trips GCC 12's
    // -Wrestrict false positive at -O3.
    for (const std::string& a : args) command.append(" ").append(quote(a));
    // The redirections follow the tool's own arguments and so apply to the tool alone, not to
    // commands in the prefix. A later run in the same folder overwrites both files.
    command.append(" >").append(quote((dir / "stdout.txt").string()));
    command.append(" 2>").append(quote((dir / "stderr.txt").string()));
    const int status = std::system(command.c_str());
    ToolRun run;
    // A shell that did not exit normally gives -1, and a tool killed by a signal is reported by
    // the shell as a code above 128. Neither can be mistaken for the codes 0 to 3 that the tests
    // expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(dir / "stdout.txt");
    run.err = slurp(dir / "stderr.txt");
    return run;
}

// Counts newlines, not lines of text, so a message without its final newline counts as 0 and fails
// a test that expects 1.
int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// RGB noise with a fixed seed; `smooth` adds a gradient so that far more
// than 256 distinct blocks occur.
void writeTestPng(const fs::path& path, int32_t width, int32_t height, bool busy) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    uint32_t seed = 5;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence and the pictures made from it
        // are the same in every run.
        seed = seed * 1103515245u + 12345u;
        // The busy picture is a ramp from 0 to 254 plus the top four bits of the seed, 0 to 15,
        // wrapping at 256. The other one gives 12 bytes in a row, four RGB pixels, the same value
        // and then moves on by 40; modulo 256 that repeats after 32 steps. With so few values its
        // 2 x 2 blocks stay well below 256 different ones and pack without loss.
        rgb[i] = busy ? static_cast<uint8_t>((i * 255) / rgb.size() + (seed >> 28)) : static_cast<uint8_t>((i / 12) * 40);
    }
    std::string error;
    // A failure here ends this helper only. The calling test carries on and then fails on the
    // missing picture.
    ASSERT_TRUE(writePng(path.string(), width, height, 3, rgb.data(), &error)) << error;
}

class VqpackTool : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a tool that was not built
        // is reported once and plainly.
        ASSERT_TRUE(fs::exists(binaryDir() + "/velta-vqpack")) << "build the velta-vqpack target first";
        dir_ = makeTempDir(std::string("vqpack_cli_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    fs::path dir_;
};

TEST_F(VqpackTool, PacksLosslesslyAndDecodesBackToTheSamePicture) {
    writeTestPng(dir_ / "in.png", 24, 16, false);
    const ToolRun pack = runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "in.vq").string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_THAT(pack.out, HasSubstr("12 x 8 blocks")) << pack.out;
    EXPECT_THAT(pack.out, HasSubstr("PSNR inf dB")) << pack.out;
    // 16 bytes of header, 3072 of codebook, which is 256 blocks of 2 x 2 pixels with 3 bytes each,
    // and one index byte for each of the 12 * 8 = 96 blocks.
    EXPECT_EQ(fs::file_size(dir_ / "in.vq"), 16u + 3072u + 96u);
    EXPECT_EQ(slurp(dir_ / "in.vq").substr(0, 4), "VQPK");

    const ToolRun decode = runTool(dir_, {"--decode", (dir_ / "in.vq").string(), "-o", (dir_ / "out.png").string()});
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    RgbaPicture in, out;
    ASSERT_TRUE(readPng((dir_ / "in.png").string(), in, nullptr));
    ASSERT_TRUE(readPng((dir_ / "out.png").string(), out, nullptr));
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    // Compares pixels and not the PNG files, whose bytes may differ for the same picture.
    EXPECT_EQ(out.rgba, in.rgba);
}

TEST_F(VqpackTool, TwoRunsWriteTheSameBytes) {
    // 40 x 36 pixels make 20 * 18 = 360 blocks, more than the 256 a codebook holds, so the packer
    // has to choose which blocks to merge.
    writeTestPng(dir_ / "busy.png", 40, 36, true);
    const ToolRun first = runTool(dir_, {(dir_ / "busy.png").string(), "-o", (dir_ / "a.vq").string()});
    const ToolRun second = runTool(dir_, {(dir_ / "busy.png").string(), "-o", (dir_ / "b.vq").string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(slurp(dir_ / "a.vq"), slurp(dir_ / "b.vq"));
    // Guards the test itself: if the picture packed without loss, equal bytes would say nothing
    // about whether that choice is repeatable.
    EXPECT_THAT(first.out, Not(HasSubstr("PSNR inf"))) << "expected a lossy picture: " << first.out;
}

TEST_F(VqpackTool, BadInputFailsWithOneLineAndWritesNothing) {
    // The two sizes fail for different reasons. 5 is no multiple of 2, which colour packing needs;
    // 6 is, but it is no multiple of 4, which a mask needs.
    writeTestPng(dir_ / "odd.png", 5, 4, false);
    writeTestPng(dir_ / "six.png", 6, 6, false);
    { std::ofstream(dir_ / "text.png") << "this is not a picture\n"; }
    { std::ofstream(dir_ / "junk.vq") << "VQPK but nothing after it"; }
    writeTestPng(dir_ / "ok.png", 4, 4, false);
    ASSERT_EQ(runTool(dir_, {(dir_ / "ok.png").string(), "-o", (dir_ / "ok.vq").string()}).exitCode, 0);
    {
        std::string truncated = slurp(dir_ / "ok.vq");
        // A 4 x 4 picture packs to 16 + 3072 + 4 bytes, so this removes the last index and leaves
        // the header and codebook whole.
        truncated.pop_back();
        std::ofstream(dir_ / "short.vq", std::ios::binary) << truncated;
    }

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    };
    // Packing and decoding accept different endings, so there are two output names. Rows that test
    // another fault use the name that fits, or the ending would be refused first; two rows swap
    // the names on purpose.
    const std::string out = (dir_ / "result.png").string();  // a name --decode accepts
    const std::string packed = (dir_ / "result.vq").string();
    {
        std::string modeSeven = slurp(dir_ / "ok.vq");
        // Byte 12 of the header holds the mode, after the magic and two four-byte sizes. The rest
        // of the file stays valid, so the mode is the one thing to refuse.
        modeSeven[12] = 7;
        std::ofstream(dir_ / "seven.vq", std::ios::binary) << modeSeven;
    }
    const std::vector<Case> cases = {
        {"width not a multiple of 2", {(dir_ / "odd.png").string(), "-o", packed}, 1},
        {"mask sides not a multiple of 4", {"--mask", (dir_ / "six.png").string(), "-o", packed}, 1},
        {"missing input", {(dir_ / "absent.png").string(), "-o", packed}, 1},
        {"not a PNG", {(dir_ / "text.png").string(), "-o", packed}, 1},
        {"decode of an unknown mode", {"--decode", (dir_ / "seven.vq").string(), "-o", out}, 1},
        {"packed picture named .png", {(dir_ / "ok.png").string(), "-o", out}, 2},
        {"PNG named .vq", {"--decode", (dir_ / "ok.vq").string(), "-o", packed}, 2},
        {"decode of a file that is not packed", {"--decode", (dir_ / "junk.vq").string(), "-o", out}, 1},
        {"decode of a truncated file", {"--decode", (dir_ / "short.vq").string(), "-o", out}, 1},
        {"decode of a missing file", {"--decode", (dir_ / "absent.vq").string(), "-o", out}, 1},
        {"no output named", {(dir_ / "ok.png").string()}, 2},
        {"no input named", {"-o", out}, 2},
        {"unknown option", {"--fast", (dir_ / "ok.png").string(), "-o", out}, 2},
        {"two inputs", {(dir_ / "ok.png").string(), (dir_ / "six.png").string(), "-o", out}, 2},
        {"-o twice", {(dir_ / "ok.png").string(), "-o", out, "-o", out}, 2},
        {"--mask with --decode", {"--decode", "--mask", (dir_ / "ok.vq").string(), "-o", out}, 2},
        {"output directory missing", {(dir_ / "ok.png").string(), "-o", (dir_ / "no" / "such.vq").string()}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runTool(dir_, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("velta-vqpack: ", 0), 0u) << run.err;
        // Both names are checked after every case, since the cases share the folder and a file
        // from one would otherwise be blamed on another.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(packed));
        // Looks through the whole folder for names starting with .velta-, so that a failed run is
        // also caught when it leaves a working file beside the output.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_NE(entry.path().filename().string().rfind(".velta-", 0), 0u) << "left behind: " << entry.path();
    }
}

// What each run says: the unknown mode by its number, a name that does not
// fit what is written, alpha that the format cannot hold, and for a mask the
// pixels that differ from the thresholded input (not a PSNR of colours).
TEST_F(VqpackTool, SaysWhatItDidAndWhatItCouldNot) {
    writeTestPng(dir_ / "in.png", 8, 8, false);
    ASSERT_EQ(runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "in.vq").string()}).exitCode, 0);
    std::string modeSeven = slurp(dir_ / "in.vq");
    modeSeven[12] = 7;
    std::ofstream(dir_ / "seven.vq", std::ios::binary) << modeSeven;
    ToolRun run = runTool(dir_, {"--decode", (dir_ / "seven.vq").string(), "-o", (dir_ / "out.png").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("mode 7")) << run.err;

    // The ending is written in capitals to show that the comparison ignores case.
    run = runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "packed.PNG").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("ends in .png but the output is a packed picture")) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "packed.PNG"));
    // A FIFO takes what it is given, whatever its name.
    ASSERT_EQ(mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);
    // Opening a FIFO for writing waits until someone opens it for reading, so the prefix starts
    // cat in the background first. Without a reader the tool would hang and the test with it. What
    // cat saves is not examined, so it does not matter whether cat finishes before the shell
    // returns.
    run = runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "fifo.png").string()},
                  "cat " + quote((dir_ / "fifo.png").string()) + " > " + quote((dir_ / "from-fifo").string()) + " & ");
    EXPECT_EQ(run.exitCode, 0) << run.err;

    // Yellow, half of it transparent: every pixel's mean of red, green and
    // blue is 170, so the mask is all set.
    std::vector<uint8_t> rgba;
    // The first 32 of the 64 pixels get alpha 0, which is the count that the messages below must
    // give.
    for (int i = 0; i < 8 * 8; ++i) rgba.insert(rgba.end(), {255, 255, 0, static_cast<uint8_t>(i < 32 ? 0 : 255)});
    std::string error;
    ASSERT_TRUE(writePng((dir_ / "yellow.png").string(), 8, 8, 4, rgba.data(), &error)) << error;
    run = runTool(dir_, {"--mask", (dir_ / "yellow.png").string(), "-o", (dir_ / "yellow.vq").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("0 pixels differ from the thresholded input")) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("PSNR"))) << run.out;
    EXPECT_THAT(run.err, HasSubstr("alpha ignored: 32 pixels are not opaque")) << run.err;
    run = runTool(dir_, {(dir_ / "yellow.png").string(), "-o", (dir_ / "yellow.vq").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compares the whole of stderr, so the notice about alpha must be the only thing printed
    // there.
    EXPECT_EQ(run.err, "velta-vqpack: " + (dir_ / "yellow.png").string() +
                           ": alpha dropped: 32 pixels are not opaque; packed pictures have no alpha\n");
    // The same run with -q has to drop the notice as well.
    run = runTool(dir_, {"-q", (dir_ / "yellow.png").string(), "-o", (dir_ / "yellow.vq").string()});
    EXPECT_EQ(run.err, "");
    // An opaque picture says nothing about alpha.
    run = runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "in.vq").string()});
    EXPECT_EQ(run.err, "");

    // A mask that loses pixels counts them: 400 blocks of random pixels are
    // nearly all different, more than the 256 masks a codebook keeps.
    std::vector<uint8_t> noise;
    uint32_t seed = 9;
    // 80 x 80 pixels in blocks of 4 x 4 give 20 * 20 = 400 blocks.
    for (int i = 0; i < 80 * 80; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes bit 16 because the low bits of this generator repeat quickly: with an odd factor
        // and an odd addend the lowest bit simply alternates, which would give a regular pattern
        // with few different blocks.
        const uint8_t v = (seed >> 16) & 1 ? 255 : 0;
        // The three channels are equal, so a pixel's mean is 0 or 255 and thresholding changes
        // nothing. Differences counted afterwards come from the codebook alone.
        noise.insert(noise.end(), {v, v, v});
    }
    ASSERT_TRUE(writePng((dir_ / "noise.png").string(), 80, 80, 3, noise.data(), &error)) << error;
    run = runTool(dir_, {"--mask", (dir_ / "noise.png").string(), "-o", (dir_ / "noise.vq").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The leading space matters: without it a count such as 10 or 200 would contain the words
    // being ruled out.
    EXPECT_THAT(run.out, Not(HasSubstr(" 0 pixels differ"))) << run.out;
    EXPECT_THAT(run.out, HasSubstr(" pixels differ from the thresholded input")) << run.out;
}

// Links, FIFOs, '-' and devices as outputs: tool_outputs_test.cpp, for every tool.
TEST_F(VqpackTool, OnStandardOutputTheSummaryMovesToStderr) {
    writeTestPng(dir_ / "in.png", 8, 8, false);
    ToolRun run = runTool(dir_, {(dir_ / "in.png").string(), "-o", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The packed bytes must come first on standard output; a summary line printed ahead of them
    // would spoil the file for whoever reads the pipe.
    EXPECT_EQ(run.out.substr(0, 4), "VQPK");
    EXPECT_THAT(run.err, HasSubstr("PSNR")) << run.err;
    // The summary starts with the input's name and not with the tool's name, which is how error
    // lines and notices start.
    EXPECT_EQ(run.err.rfind((dir_ / "in.png").string() + " (to standard output): ", 0), 0u) << run.err;

    ASSERT_EQ(runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "in.vq").string()}).exitCode, 0);
    run = runTool(dir_, {"--decode", (dir_ / "in.vq").string(), "-o", (dir_ / "out.jpg").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("does not end in .png")) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.jpg"));
}

TEST_F(VqpackTool, SixteenBitPicturesPackLikeTheirEightBitTwins) {
    // Both rounds use the same file names. A round writes its picture, packs it and decodes it
    // again before it reads anything, so it does not see the other's results.
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        PngRecipe grey;
        grey.bitDepth = depth;
        grey.width = grey.height = 4;
        // 0x8080 is 0x80 * 257, so it comes down to 0x80 whether a reader keeps the high byte or
        // scales 65535 to 255. The test therefore does not depend on which of the two is done.
        grey.samples.assign(16, depth == 16 ? 0x8080 : 0x80);
        ASSERT_TRUE(writeRecipePng((dir_ / "grey.png").string(), grey));
        const ToolRun pack = runTool(dir_, {(dir_ / "grey.png").string(), "-o", (dir_ / "grey.vq").string()});
        ASSERT_EQ(pack.exitCode, 0) << pack.err;
        const ToolRun decode = runTool(dir_, {"--decode", (dir_ / "grey.vq").string(), "-o", (dir_ / "back.png").string()});
        ASSERT_EQ(decode.exitCode, 0) << decode.err;
        RgbaPicture back;
        ASSERT_TRUE(readPng((dir_ / "back.png").string(), back, nullptr));
        // One grey sample comes back as three equal colour bytes of 128, and every fourth byte is
        // the alpha, which must be opaque.
        for (size_t i = 0; i < back.rgba.size(); ++i) EXPECT_EQ(back.rgba[i], i % 4 == 3 ? 255 : 128) << i;
    }
}

TEST_F(VqpackTool, OversizedEndlessAndFolderInputsFailWithOneLine) {
    // 8192 x 8192 mask blocks: a 64 MiB file whose picture takes 4 GiB.
    {
        std::ofstream huge(dir_ / "huge.vq", std::ios::binary);
        // The sizes are counted in blocks and stored low byte first: 0, 0x20 is 0x2000, or 8192.
        // In pixels that is 32768 on a side, and at four bytes a pixel 4096 MiB.
        const uint8_t header[16] = {'V', 'Q', 'P', 'K', 0, 0x20, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0};
        huge.write(reinterpret_cast<const char*>(header), sizeof header);
        // 512 bytes of codebook, two for each of 256 masks of 4 x 4 bits, and one index byte per
        // block. The file has its full length, so what gets refused is the size of the picture and
        // not a truncated file.
        const std::vector<char> zeros(512 + std::size_t{8192} * 8192, 0);
        huge.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    fs::create_directory(dir_ / "folder.png");
    // Decoding writes a picture, so its output is named .png.
    const std::string out = (dir_ / "result.png").string();
    const std::string packed = (dir_ / "result.vq").string();
    struct Case {
        std::vector<std::string> args;
        const char* words;
    };
    // The two endless inputs end differently. A packed file is read until it proves too long,
    // while for a picture the first bytes already show that it is no PNG.
    const Case cases[] = {
        {{"--decode", (dir_ / "huge.vq").string(), "-o", out},
         "decoding 8192 x 8192 mask blocks needs 4096 MiB, over the memory limit of 1024 MiB"},
        {{"--decode", "/dev/zero", "-o", out}, "cannot read /dev/zero: longer than"},
        {{"/dev/zero", "-o", packed}, "/dev/zero: not a PNG file"},
        {{"--decode", (dir_ / "folder.png").string(), "-o", out}, "folder.png: Is a directory"},
        {{(dir_ / "folder.png").string(), "-o", packed}, "folder.png: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const ToolRun run = runTool(dir_, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.words)) << run.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(packed));
    }
}

TEST_F(VqpackTool, MaxMemorySetsTheLimit) {
    // 4 x 4 pixels: 64 bytes, in the PNG and in the decoded picture.
    writeTestPng(dir_ / "ok.png", 4, 4, false);
    const std::string png = (dir_ / "ok.png").string(), vq = (dir_ / "ok.vq").string(), out = (dir_ / "out.png").string();
    // The pair 63 and 64 fixes the edge: a need equal to the limit is allowed, and one byte less
    // is refused.
    ToolRun run = runTool(dir_, {png, "-o", vq, "--max-memory", "63"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("a 4 x 4 picture needs 64 bytes, over the memory limit of 63 bytes")) << run.err;
    EXPECT_FALSE(fs::exists(vq));
    // Also leaves behind the packed file that the decoding runs below read.
    ASSERT_EQ(runTool(dir_, {png, "-o", vq, "--max-memory", "64"}).exitCode, 0);
    // The packed file itself is 3092 bytes; reading it counts too.
    run = runTool(dir_, {"--decode", vq, "-o", out, "--max-memory", "3091"});
    // 16 + 3072 + 4 = 3092 bytes, so 3091 is one too few, although the picture itself would fit
    // many times over.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("longer than 3091 bytes")) << run.err;
    EXPECT_EQ(runTool(dir_, {"--decode", vq, "-o", out, "--max-memory", "4K"}).exitCode, 0);
    // A size takes a whole number and a suffix. A fraction is a usage fault with exit code 2, not
    // a limit that was passed.
    run = runTool(dir_, {png, "-o", vq, "--max-memory", "1.5G"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--max-memory takes a size such as 512M or 2G, not '1.5G'")) << run.err;
}

TEST_F(VqpackTool, WriteFailureGivesTheSystemsReason) {
    // Even this small picture packs to 3092 bytes, far over the limit set below, while the error
    // line that goes to stderr.txt under the same limit is short enough to fit.
    writeTestPng(dir_ / "ok.png", 4, 4, false);
    // Files of at most 512 bytes, and the signal for a larger one ignored:
    // the write itself fails, with EFBIG.
    const ToolRun run = runTool(dir_, {(dir_ / "ok.png").string(), "-o", (dir_ / "ok.vq").string()},
                                "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("File too large")) << run.err;
    // Neither the output nor a partly written file next to it may remain after the failure.
    EXPECT_FALSE(fs::exists(dir_ / "ok.vq"));
    EXPECT_FALSE(fs::exists(dir_ / "ok.vq.part"));
}

TEST_F(VqpackTool, AnOutputThatIsTheInputIsRefused) {
    writeTestPng(dir_ / "in.png", 8, 8, false);
    const std::string picture = slurp(dir_ / "in.png");
    // The link has an ending that packing accepts and a name that differs from the input, so
    // comparing names would not stop the run. The target is relative to the link's own folder.
    fs::create_symlink("in.png", dir_ / "in.vq");
    const ToolRun packed = runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "packed.vq").string()});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    fs::create_symlink("packed.vq", dir_ / "packed.png");
    // Taken before the refused runs, like the picture above, so that damage to either input shows
    // up at the end.
    const std::string packedBytes = slurp(dir_ / "packed.vq");
    struct Case {
        std::vector<std::string> args;
        const char* words;
    };
    const Case cases[] = {
        {{"in.png", "-o", "in.vq"}, "in.vq' is the input '"},
        {{"--decode", "packed.vq", "-o", "packed.png"}, "packed.png' is the input '"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        // Arguments with a dot are file names and get the folder put in front, because the tool
        // does not run there. Options such as -o and --decode have no dot and pass unchanged.
        for (const std::string& a : c.args) args.push_back(a.find('.') != std::string::npos ? (dir_ / a).string() : a);
        const ToolRun r = runTool(dir_, args);
        EXPECT_EQ(r.exitCode, 2) << c.words;
        EXPECT_THAT(r.err, HasSubstr(c.words)) << r.err;
    }
    // Writing through either link would have replaced the input it points to, so the exit code
    // alone is not enough.
    EXPECT_EQ(slurp(dir_ / "packed.vq"), packedBytes);
    EXPECT_EQ(slurp(dir_ / "in.png"), picture);
}

TEST_F(VqpackTool, HelpDescribesUsage) {
    const ToolRun run = runTool(dir_, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.out, HasSubstr("Usage: velta-vqpack"));
    EXPECT_THAT(run.out, HasSubstr("--decode"));
    // Help that was asked for belongs on standard output, so stderr stays empty.
    EXPECT_TRUE(run.err.empty());
}

// Covers a separate value, a long option with an equals sign placed before the input, and a value
// joined to -o with -- ending the options. Comparing the files works because packing the same
// picture twice gives the same bytes.
TEST_F(VqpackTool, LongAndShortOptionFormsAgree) {
    writeTestPng(dir_ / "in.png", 8, 8, false);
    ASSERT_EQ(runTool(dir_, {(dir_ / "in.png").string(), "-o", (dir_ / "a.vq").string()}).exitCode, 0);
    ASSERT_EQ(runTool(dir_, {"--output=" + (dir_ / "b.vq").string(), (dir_ / "in.png").string()}).exitCode, 0);
    ASSERT_EQ(runTool(dir_, {"-o" + (dir_ / "c.vq").string(), "--", (dir_ / "in.png").string()}).exitCode, 0);
    EXPECT_EQ(slurp(dir_ / "a.vq"), slurp(dir_ / "b.vq"));
    EXPECT_EQ(slurp(dir_ / "a.vq"), slurp(dir_ / "c.vq"));
}

}  // namespace
