// Program and layer files: the sizes they declare are checked against the
// memory limit before anything is allocated for them, and reads are bounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "texgen/ProgramFile.h"

using ::testing::HasSubstr;

namespace {

// Holds the readers of program and layer files to exact byte counts and exact error texts. Headers
// are encoded here with chosen sizes and zeroed code, written to a folder of the test's own and
// read back under different limits. The code bytes are filler that is loaded but not run. The
// header only points at them, so they must outlive the encoding.
std::vector<uint8_t> programBytes(int32_t width, int32_t height, int32_t layerCount, size_t codeBytes) {
    TextureProgram header{};
    header.width = width;
    header.height = height;
    header.layerCount = layerCount;
    header.alphaLayer = -1;
    std::vector<uint8_t> code(codeBytes, 0);
    header.code = code.data();
    header.codeSize = code.size();
    return encodeProgramFile(header);
}

class ProgramFileLimit : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir(std::string("program_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string dir;
};

TEST_F(ProgramFileLimit, RunBytesCountEveryLayerAndThePicture) {
    TextureProgram p{};
    p.width = 4096;
    p.height = 4096;
    p.layerCount = 256;
    EXPECT_EQ(programRunBytes(p), uint64_t{257} * 4096 * 4096 * 4);  // 16 GiB and the picture
    p.width = 16;
    p.height = 8;
    p.layerCount = 3;
    EXPECT_EQ(programRunBytes(p), 4u * 16 * 8 * 4);
    // Sizes the validator refuses are left to it.
    for (int32_t bad : {0, -16, 8192}) {
        // Height and layer count stay valid, so the width alone brings the 0. Multiplied as it
        // stands, -16 would wrap to a huge unsigned count.
        p.width = bad;
        EXPECT_EQ(programRunBytes(p), 0u) << bad;
    }
}

TEST_F(ProgramFileLimit, DeclaredLayersAndCodeAreCheckedBeforeTheyAreHeld) {
    // 16 x 8 with 3 layers runs in 2048 bytes; 100 bytes of code on top.
    const std::vector<uint8_t> bytes = programBytes(16, 8, 3, 100);
    const std::string path = write("small.vtpg", bytes);
    struct Case {
        uint64_t limit;
        bool ok;
        const char* error;
    };
    // The limit is inclusive and applied twice. 2047 fails on the layers and picture alone, (3 +
    // 1) x 16 x 8 x 4 = 2048. 2147 holds those but not the 100 bytes of code as well, and 2148 is
    // an exact fit.
    const Case cases[] = {
        {2047, false, "3 layers of 16 x 8 needs 2048 bytes, over the memory limit of 2047 bytes"},
        {2147, false, "the program needs 2148 bytes, over the memory limit of 2147 bytes"},
        {2148, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ProgramFile fromBytes, fromFile;
        std::string byteError, fileError;
        EXPECT_EQ(parseProgramFile(bytes.data(), bytes.size(), fromBytes, &byteError, c.limit), c.ok);
        EXPECT_EQ(readProgramFile(path, fromFile, &fileError, c.limit), c.ok);
        EXPECT_EQ(byteError, c.error);
        EXPECT_EQ(fileError, c.error);
        // A refused file must leave no code behind in the result.
        EXPECT_EQ(fromFile.code.size(), c.ok ? 100u : 0u);
    }

    // The 36-byte header of 256 layers of 4096 x 4096 is refused at the default limit.
    const std::string huge = write("huge.vtpg", programBytes(4096, 4096, 256, 0));
    ProgramFile file;
    std::string error;
    EXPECT_FALSE(readProgramFile(huge, file, &error));
    // The figure includes the packed picture: 257 x 64 MiB = 16448 MiB.
    EXPECT_EQ(error, "256 layers of 4096 x 4096 needs 16448 MiB, over the memory limit of 1024 MiB");
}

TEST_F(ProgramFileLimit, EndlessAndFolderInputsAreRefused) {
    ProgramFile file;
    std::string error;
    // The device never ends, so this returns only because the magic is judged from a bounded read.
    EXPECT_FALSE(readProgramFile("/dev/zero", file, &error));
    EXPECT_EQ(error, "not a program file: no VTPG magic");
    EXPECT_FALSE(readProgramFile(dir, file, &error));
    EXPECT_EQ(error, "cannot read: Is a directory");

    // A valid header followed by an endless stream stops at the limit.
    const std::string fifoLike = write("long.vtpg", programBytes(4, 4, 1, 200000));
    // One 4 x 4 layer and its picture take 128 bytes, so it is the 200000 bytes of code that pass
    // this limit.
    EXPECT_FALSE(readProgramFile(fifoLike, file, &error, 100000));
    EXPECT_THAT(error, HasSubstr("over the memory limit of 100000 bytes")) << error;
    EXPECT_TRUE(file.code.empty());
}

TEST_F(ProgramFileLimit, LayerFilesAreReadNoFurtherThanTheLayers) {
    GenLayerPool pool;
    pool.width = 4;
    pool.height = 2;
    pool.ensureCount(2);
    std::vector<uint8_t> values(2 * 8 * 4);
    for (size_t i = 0; i < values.size() / 4; ++i) {
        // Halves are exact in a float, so the values can be compared without a tolerance.
        const float v = static_cast<float>(i) + 0.5f;
        std::memcpy(&values[4 * i], &v, 4);
    }
    const std::string exact = write("exact.raw", values);
    std::string error;
    ASSERT_TRUE(readLayerFile(exact, pool, 2, &error)) << error;
    // The file is bare floats, layer after layer: layer 1 starts at value 8, so its last is value
    // 15, stored as 15.5.
    EXPECT_EQ(pool.layers[1]->data[7], 15.5f);

    values.push_back(0);
    const std::string longer = write("longer.raw", values);
    EXPECT_FALSE(readLayerFile(longer, pool, 2, &error));
    EXPECT_EQ(error, "layer file has 65 bytes, expected 64 (2 layers of 4x2 float32)");
    EXPECT_FALSE(readLayerFile("/dev/zero", pool, 2, &error));
    // An endless input has no size to report, so the message says only that there is more than
    // expected.
    EXPECT_EQ(error, "layer file has more than 64 bytes, expected 64 (2 layers of 4x2 float32)");
    EXPECT_FALSE(readLayerFile(dir, pool, 2, &error));
    EXPECT_EQ(error, "cannot read: Is a directory");
}

}  // namespace
