// Packing pictures into codebook + index form, checked by decoding the
// result with the program's own decoder.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/BoundedKMeans.h"
#include "tools/vqpack/CodebookTrainer.h"
#include "tools/vqpack/ColourPacker.h"
#include "tools/vqpack/MaskPacker.h"
#include "tools/vqpack/Migration.h"
#include "tools/vqpack/PackedFile.h"
#include "tools/vqpack/PrincipalSplit.h"
#include "tools/vqpack/Psnr.h"
#include "tools/vqpack/SyntheticPicture.h"

using ::testing::HasSubstr;

namespace {

// Every byte starts at 255, so the picture is opaque white, and the mask tests read white as set
// bits. Both sides are widened to size_t before multiplying, which keeps the byte count from
// overflowing int32_t.
RgbaPicture blankPicture(int32_t width, int32_t height) {
    RgbaPicture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    return p;
}

// Pixels lie row by row, four bytes each. The fourth byte is left alone, so alpha keeps the 255
// set by blankPicture. There is no range check: x and y must lie inside the picture.
void setPixel(RgbaPicture& p, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* px = &p.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x)];
    px[0] = r;
    px[1] = g;
    px[2] = b;
}

// Advances the caller's seed in place, so a fixed starting seed gives the same pictures on every
// run. Unsigned arithmetic wraps by definition. The lowest bits of such a generator repeat after
// very few steps, so the low eight are shifted away before callers take a byte or a remainder.
uint32_t lcg(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// `distinctBlocks` different 2x2 blocks of noise, repeated over the picture.
RgbaPicture colourPictureWithBlocks(int32_t widthBlocks, int32_t heightBlocks, int distinctBlocks) {
    // distinctBlocks must be at least 1, because the block choice below takes a remainder by this
    // size. It is an upper limit on how many different blocks the picture holds.
    std::vector<std::array<uint8_t, 12>> blocks(static_cast<std::size_t>(distinctBlocks));
    uint32_t seed = 7;
    for (auto& block : blocks) {
        for (auto& v : block) v = static_cast<uint8_t>(lcg(seed));
    }
    RgbaPicture p = blankPicture(2 * widthBlocks, 2 * heightBlocks);
    for (int32_t by = 0; by < heightBlocks; ++by) {
        for (int32_t bx = 0; bx < widthBlocks; ++bx) {
            // Mixes column and row so that equal blocks are scattered. With 15 blocks, position
            // (2, 1) takes block (14 + 3) % 15 = 2.
            const auto& block = blocks[static_cast<std::size_t>(bx * 7 + by * 3) % blocks.size()];
            for (int i = 0; i < 4; ++i) {
                // Pixel i of the block goes to column i % 2 and row i / 2, so i = 2 is the bottom
                // left pixel and reads bytes 6 to 8.
                setPixel(p, 2 * bx + i % 2, 2 * by + i / 2, block[3 * i], block[3 * i + 1], block[3 * i + 2]);
            }
        }
    }
    return p;
}

// A smooth two-way gradient with a little noise: far more than 256 blocks.
RgbaPicture busyPicture(int32_t size) {
    RgbaPicture p = blankPicture(size, size);
    uint32_t seed = 99;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // Ranges from -4 to 4. The same value is added to red and green, while blue stays
            // smooth.
            const int noise = static_cast<int>(lcg(seed) % 9) - 4;
            // Without the clamp, x = 0 with noise -4 would wrap round to 252 when cast to a byte
            // and leave a bright speck in the dark edge.
            setPixel(p, x, y, static_cast<uint8_t>(std::clamp(x * 255 / size + noise, 0, 255)),
                     static_cast<uint8_t>(std::clamp(y * 255 / size + noise, 0, 255)),
                     static_cast<uint8_t>(std::clamp((x + y) * 127 / size, 0, 255)));
        }
    }
    return p;
}

// PSNR is infinite only when the squared error is zero, so this demands equal red, green and blue
// in every pixel. Alpha is not part of the comparison. A failed decode returns false before psnr
// looks at the image.
bool decodesExactly(const PackedFile& file, const RgbaPicture& picture) {
    PixelImage decoded;
    return decodePackedImage(file.view(), decoded) && std::isinf(psnr(picture, decoded));
}

TEST(VqpackColour, KeepsPicturesOfAtMost256DistinctBlocksExactly) {
    struct Case {
        int32_t widthBlocks, heightBlocks;
        int distinct;
    };
    // Covers a single block, a count well under the table size, the limit of 256 itself, and sides
    // that are odd in blocks.
    for (const Case c : {Case{1, 1, 1}, Case{5, 3, 15}, Case{16, 16, 256}, Case{40, 24, 256}, Case{33, 17, 200}}) {
        SCOPED_TRACE(testing::Message() << c.widthBlocks << " x " << c.heightBlocks << " blocks, " << c.distinct);
        const RgbaPicture picture = colourPictureWithBlocks(c.widthBlocks, c.heightBlocks, c.distinct);
        PackedFile file;
        ASSERT_TRUE(packColour(picture, file, nullptr));
        EXPECT_EQ(file.widthBlocks, c.widthBlocks);
        EXPECT_EQ(file.heightBlocks, c.heightBlocks);
        EXPECT_EQ(file.mode, kPackedColour);
        EXPECT_EQ(file.codebook.size(), 3072u);  // always a full table
        EXPECT_EQ(file.indices.size(), static_cast<std::size_t>(c.widthBlocks * c.heightBlocks));
        EXPECT_TRUE(decodesExactly(file, picture));
    }
}

TEST(VqpackColour, EntryBytesFollowTheCodebookLayout) {
    // One block, every channel of every pixel different.
    RgbaPicture picture = blankPicture(2, 2);
    setPixel(picture, 0, 0, 1, 2, 3);
    setPixel(picture, 1, 0, 4, 5, 6);
    setPixel(picture, 0, 1, 7, 8, 9);
    setPixel(picture, 1, 1, 10, 11, 12);
    PackedFile file;
    ASSERT_TRUE(packColour(picture, file, nullptr));
    // Left column red, green, blue as (top, bottom) pairs, then the right column.
    const std::vector<uint8_t> expected = {1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12};
    // Only the first entry is compared, since one block fills one 12-byte entry. Twelve different
    // values make any swap of channel, row or column visible.
    EXPECT_EQ(std::vector<uint8_t>(file.codebook.begin(), file.codebook.begin() + 12), expected);
    EXPECT_EQ(file.indices, std::vector<uint8_t>{0});
}

TEST(VqpackColour, IndicesRunDownEachBlockColumnFirst) {
    // 3 x 2 blocks, each flat in its own colour: block (bx, by) has red 10 * bx + by.
    RgbaPicture picture = blankPicture(6, 4);
    // Dividing by 2 turns pixel positions into block positions: pixel (5, 3) belongs to block (2,
    // 1) and gets red 21.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) setPixel(picture, x, y, static_cast<uint8_t>(10 * (x / 2) + y / 2), 0, 0);
    }
    PackedFile file;
    ASSERT_TRUE(packColour(picture, file, nullptr));
    ASSERT_EQ(file.indices.size(), 6u);
    std::vector<int> redOfIndex;
    // An entry is 12 bytes long and begins with the red of its top left pixel, so this byte tells
    // which block the index stands for.
    for (uint8_t index : file.indices) redOfIndex.push_back(file.codebook[12 * index]);
    // k = 1 is the block below the first, not the one to its right.
    EXPECT_EQ(redOfIndex, (std::vector<int>{0, 1, 10, 11, 20, 21}));
}

TEST(VqpackColour, BusyPictureIsApproximatedCloselyAndTheSameEveryRun) {
    // 40 x 40 pixels give 400 blocks, more than the 256 entries can hold, so the packer has to
    // approximate.
    const RgbaPicture picture = busyPicture(40);
    PackedFile first, second;
    ASSERT_TRUE(packColour(picture, first, nullptr));
    ASSERT_TRUE(packColour(picture, second, nullptr));
    // Comparing the serialised bytes covers header, codebook and indices at once.
    EXPECT_EQ(serialisePackedFile(first), serialisePackedFile(second));

    PixelImage decoded;
    ASSERT_TRUE(decodePackedImage(first.view(), decoded));
    const double quality = psnr(picture, decoded);
    EXPECT_GT(quality, 30.0);
    // Infinity would also pass the check above. This one confirms that the picture really was
    // approximated.
    EXPECT_FALSE(std::isinf(quality));
    // Every one of the 256 entries is put to use on a picture this varied.
    EXPECT_EQ(std::set<uint8_t>(first.indices.begin(), first.indices.end()).size(), 256u);
}

TEST(VqpackColour, PhotoLikePictureIsPackedCloselyTheSameEveryRunWithProgressToTheEnd) {
    // 2,304 blocks, all different: every stage of the trainer works.
    const RgbaPicture picture = syntheticLandscape(96, 96, 1);
    std::vector<double> reported;
    PackedFile first, second;
    // Only the first run reports progress, so the equality check below also shows that reporting
    // does not influence the result.
    ASSERT_TRUE(packColour(picture, first, nullptr, [&](double done) { reported.push_back(done); }));
    ASSERT_TRUE(packColour(picture, second, nullptr));
    EXPECT_EQ(serialisePackedFile(first), serialisePackedFile(second));

    PixelImage decoded;
    decodePackedImage(first.view(), decoded);
    // The trainer this one replaced reached 33.24 dB on this picture.
    EXPECT_GT(psnr(picture, decoded), 33.2);
    EXPECT_EQ(std::set<uint8_t>(first.indices.begin(), first.indices.end()).size(), 256u);
    // Has to stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(reported.empty());
    // Repeated values are allowed; progress may stand still but may not go back.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.0);
}

// Squared distance between a block and a stored codeword, as the decoder sees it.
int byteDistance(const BlockVector& a, const BlockVector& b) {
    int sum = 0;
    for (std::size_t d = 0; d < a.size(); ++d) sum += (int{a[d]} - int{b[d]}) * (int{a[d]} - int{b[d]});
    return sum;
}

std::vector<WeightedBlock> landscapeBlocks(int32_t size, uint32_t seed) {
    ColourBlocks blocks;
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(collectColourBlocks(syntheticLandscape(size, size, seed), blocks, nullptr));
    return blocks.distinct;
}

TEST(VqpackTrainer, EveryBlockGetsTheNearestOfTheStoredCodewords) {
    // The final assignment skips the search where bounds allow: it must
    // still agree with a search of every stored codeword.
    for (uint32_t seed : {1u, 2u}) {
        const std::vector<WeightedBlock> blocks = landscapeBlocks(64, seed);
        ASSERT_GT(blocks.size(), 256u);
        const TrainedCodebook trained = trainCodebook(blocks, 256);
        ASSERT_EQ(trained.codewords.size(), 256u);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            std::size_t best = 0;
            for (std::size_t c = 1; c < trained.codewords.size(); ++c) {
                // Strictly less, so on a tie the lowest index stays best. The trainer has to
                // settle ties the same way for the comparison below to hold.
                if (byteDistance(blocks[i].value, trained.codewords[c]) <
                    byteDistance(blocks[i].value, trained.codewords[best])) {
                    best = c;
                }
            }
            ASSERT_EQ(trained.assignment[i], best) << "block " << i << ", seed " << seed;
        }
    }
}

// Sums the squared distance of each block to its own codeword, times the block's weight: a block
// of weight 3 at squared distance 10 adds 30. The sum is kept in double so that many small float
// terms are not lost.
double totalError(const BoundedKMeans& kmeans) {
    double total = 0.0;
    for (std::size_t i = 0; i < kmeans.blocks().size(); ++i) {
        total += double{kmeans.table().distance(kmeans.blocks()[i].value.data(), kmeans.cluster(i))} *
                 kmeans.blocks()[i].weight;
    }
    return total;
}

// Under 1,024 blocks the passes run until no block moves at all.
struct SmallClustering {
    // Must stay declared before partition: members are initialised in declaration order, and the
    // partition is computed from these blocks. A 56 x 56 picture has 28 * 28 = 784 blocks, so the
    // distinct ones stay below 1,024.
    std::vector<WeightedBlock> blocks = landscapeBlocks(56, 3);
    Partition partition = principalPartition(blocks, 64, 8);
};

TEST(VqpackTrainer, SettledPassesLeaveEveryBlockAtItsNearestCodewordAndEveryCodewordAtItsMean) {
    SmallClustering s;
    // Guards the premise of the checks below: only a run that stops when no block moves leaves
    // both assignments and means settled.
    ASSERT_LT(s.blocks.size(), 1024u);
    ASSERT_EQ(s.partition.groupStart.back(), 64u);
    BoundedKMeans kmeans(s.blocks, s.partition.groupStart);
    // The starting assignment goes in before converge, which improves on it.
    kmeans.start(s.partition.cluster);
    kmeans.converge(1000);
    std::vector<std::array<double, 12>> sums(64, std::array<double, 12>{});
    std::vector<double> weights(64, 0.0);
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
        const uint8_t* x = s.blocks[i].value.data();
        const float own = kmeans.table().distance(x, kmeans.cluster(i));
        // Less or equal, because two codewords may be equally near.
        for (std::size_t c = 0; c < 64; ++c) ASSERT_LE(own, kmeans.table().distance(x, c)) << "block " << i;
        // The bounds that let passes skip this block hold.
        EXPECT_GE(kmeans.upper(i), std::sqrt(own) - 1e-3f);
        for (std::size_t c = 0; c < 64; ++c) {
            if (c != kmeans.cluster(i)) {
                // The lower bound may not exceed the distance to any codeword but the block's own.
                // With upper 5 and lower 7, for example, no other codeword can be nearer, so the
                // search can be skipped.
                EXPECT_LE(kmeans.lower(i), std::sqrt(kmeans.table().distance(x, c)) + 1e-3f);
            }
        }
        // Rebuilds the means independently, counting each block by its weight: values 10 with
        // weight 3 and 20 with weight 1 average 12.5.
        for (std::size_t d = 0; d < 12; ++d) sums[kmeans.cluster(i)][d] += static_cast<double>(x[d]) * s.blocks[i].weight;
        weights[kmeans.cluster(i)] += s.blocks[i].weight;
    }
    for (std::size_t c = 0; c < 64; ++c) {
        // A cluster without blocks has no mean, and dividing by its weight would give no usable
        // number.
        if (weights[c] == 0.0) continue;
        for (std::size_t d = 0; d < 12; ++d) EXPECT_NEAR(kmeans.centroid(c)[d], sums[c][d] / weights[c], 1e-9);
    }
}

TEST(VqpackTrainer, MigrationRoundsOnlyEverLowerTheError) {
    SmallClustering s;
    BoundedKMeans kmeans(s.blocks, s.partition.groupStart);
    kmeans.start(s.partition.cluster);
    // Settles the clustering first, so that any gain measured afterwards comes from the migration
    // rounds and not from unfinished passes.
    kmeans.converge(1000);
    double error = totalError(kmeans);
    int moved = 0;
    for (int round = 0; round < 20; ++round) {
        const int changed = migrationRound(kmeans, 1000);
        const double after = totalError(kmeans);
        // Checked before the loop can end, so even a round that changes nothing must not raise the
        // error. The relative slack of one millionth allows for rounding.
        EXPECT_LE(after, error * (1 + 1e-6)) << "round " << round;
        if (changed == 0) break;
        moved += changed;
        error = after;
    }
    // On a picture this varied some moves pay.
    EXPECT_GT(moved, 0);
}

TEST(VqpackColour, RejectsSidesThatAreNotMultiplesOfTwo) {
    // Odd width alone, odd height alone, then both.
    for (const auto& size : {std::pair{3, 4}, std::pair{4, 5}, std::pair{1, 1}}) {
        PackedFile file;
        std::string error;
        EXPECT_FALSE(packColour(blankPicture(size.first, size.second), file, &error));
        EXPECT_THAT(error, HasSubstr("multiple of 2")) << error;
    }
}

// A black-and-white picture whose 4x4 blocks carry the given masks
// (block-column order), bit n at column n mod 4, row n div 4.
RgbaPicture maskPicture(int32_t widthBlocks, int32_t heightBlocks, const std::vector<uint16_t>& masks) {
    RgbaPicture p = blankPicture(4 * widthBlocks, 4 * heightBlocks);
    std::size_t k = 0;
    for (int32_t bx = 0; bx < widthBlocks; ++bx) {
        for (int32_t by = 0; by < heightBlocks; ++by, ++k) {
            for (int n = 0; n < 16; ++n) {
                const uint8_t v = (masks[k] >> n) & 1 ? 255 : 0;
                setPixel(p, 4 * bx + n % 4, 4 * by + n / 4, v, v, v);
            }
        }
    }
    return p;
}

TEST(VqpackMask, KeepsPicturesOfAtMost256DistinctMasksExactly) {
    std::vector<uint16_t> masks;
    uint32_t seed = 3;
    for (int i = 0; i < 256; ++i) masks.push_back(static_cast<uint16_t>(lcg(seed)));
    std::vector<uint16_t> blocks;
    // 13 shares no factor with 256, so the first 256 blocks already visit every mask, and the
    // remaining 64 repeat some.
    for (int i = 0; i < 20 * 16; ++i) blocks.push_back(masks[static_cast<std::size_t>(i * 13) % masks.size()]);
    const RgbaPicture picture = maskPicture(20, 16, blocks);

    PackedFile file;
    ASSERT_TRUE(packMask(picture, file, nullptr));
    EXPECT_EQ(file.mode, kPackedMask);
    EXPECT_EQ(file.codebook.size(), 512u);
    EXPECT_TRUE(decodesExactly(file, picture));
}

TEST(VqpackMask, BitOrderIsRowByRowFromTheTopLeft) {
    RgbaPicture picture = blankPicture(4, 4);
    // The blank picture is white, which would set every bit, so it is blackened first.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) setPixel(picture, x, y, 0, 0, 0);
    }
    setPixel(picture, 1, 2, 255, 255, 255);  // bit 1 + 4 * 2 = 9
    PackedFile file;
    ASSERT_TRUE(packMask(picture, file, nullptr));
    // Entries are two bytes, low byte first. Bit 9 falls in the second byte as 2, and 2 << 8 is
    // 0x0200.
    EXPECT_EQ(file.codebook[0] | file.codebook[1] << 8, 0x0200);
}

TEST(VqpackMask, KeepsTheMostFrequentMasksWhenThereAreMoreThan256) {
    // 256 masks appear three times each, 60 others once each.
    std::vector<uint16_t> blocks;
    for (int i = 0; i < 256; ++i) {
        for (int r = 0; r < 3; ++r) blocks.push_back(static_cast<uint16_t>(i * 7 + 1));
    }
    // The top bit keeps these apart from the frequent masks, whose largest value is 255 * 7 + 1 =
    // 1786.
    for (int i = 0; i < 60; ++i) blocks.push_back(static_cast<uint16_t>(0x8000 | (i * 7 + 2)));
    while (blocks.size() % 12 != 0) blocks.push_back(1);
    // 768 + 60 = 828 blocks fill 69 columns of 12.
    const RgbaPicture picture = maskPicture(static_cast<int32_t>(blocks.size() / 12), 12, blocks);

    PackedFile file;
    ASSERT_TRUE(packMask(picture, file, nullptr));
    // A set, because the order of the entries does not matter here. As the 256 frequent masks fill
    // the whole table, finding them all means that no rare one was kept.
    std::set<uint16_t> kept;
    for (std::size_t i = 0; i < 256; ++i) kept.insert(static_cast<uint16_t>(file.codebook[2 * i] | file.codebook[2 * i + 1] << 8));
    for (int i = 0; i < 256; ++i) EXPECT_TRUE(kept.count(static_cast<uint16_t>(i * 7 + 1))) << i;
}

TEST(VqpackFile, WritesMagicLittleEndianHeaderThenTables) {
    const RgbaPicture picture = colourPictureWithBlocks(3, 2, 4);
    PackedFile file;
    ASSERT_TRUE(packColour(picture, file, nullptr));
    const std::vector<uint8_t> bytes = serialisePackedFile(file);
    // Header, 256 entries of 12 bytes, then one index byte for each of the 3 x 2 blocks.
    ASSERT_EQ(bytes.size(), 16u + 3072u + 6u);
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 16);
    // After the four magic letters come 4-byte numbers, lowest byte first: width 3 in blocks,
    // height 2 in blocks, then 1.
    EXPECT_EQ(header, (std::vector<uint8_t>{'V', 'Q', 'P', 'K', 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));

    PackedFile parsed;
    ASSERT_TRUE(parsePackedFile(bytes, parsed, nullptr));
    EXPECT_EQ(parsed.codebook, file.codebook);
    EXPECT_EQ(parsed.indices, file.indices);
}

TEST(VqpackFile, RejectsDamagedFiles) {
    const RgbaPicture picture = colourPictureWithBlocks(3, 2, 4);
    PackedFile file;
    ASSERT_TRUE(packColour(picture, file, nullptr));
    const std::vector<uint8_t> good = serialisePackedFile(file);

    // Each damaged version starts from its own copy of the good bytes, so a rejection can be put
    // down to that single change.
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    // One index byte short; the next copy is one byte too long. The length must match the header
    // exactly.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> negative = good;
    negative[7] = 0x80;  // width < 0
    std::vector<uint8_t> huge = good;
    // Byte 6 is the third byte of the width, so the width becomes 0x100003, or 1048579.
    huge[6] = 0x10;  // width 1 M blocks: the size check must not overflow
    for (const auto* bytes : {&badMagic, &truncated, &trailing, &negative, &huge}) {
        PackedFile parsed;
        std::string error;
        EXPECT_FALSE(parsePackedFile(*bytes, parsed, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(VqpackFile, DecodedSizeIsCheckedAgainstTheMemoryLimit) {
    // 64 x 64 mask blocks decode to 256 x 256 pixels: 262144 bytes.
    PackedFile file;
    file.widthBlocks = 64;
    file.heightBlocks = 64;
    file.mode = kPackedMask;
    file.codebook.assign(codebookBytes(kPackedMask), 0xFF);
    file.indices.assign(64 * 64, 0);
    const std::vector<uint8_t> bytes = serialisePackedFile(file);
    EXPECT_EQ(decodedPackedBytes(64, 64, kPackedMask), 262144u);
    // 8192 blocks of 4 pixels make a side of 32768, and 32768 * 32768 * 4 is 2 to the power 32,
    // one more than a 32-bit count can hold. Colour blocks are half as wide and high, which gives
    // a quarter of that.
    EXPECT_EQ(decodedPackedBytes(8192, 8192, kPackedMask), uint64_t{4} << 30);
    EXPECT_EQ(decodedPackedBytes(8192, 8192, kPackedColour), uint64_t{1} << 30);

    PackedFile parsed;
    std::string error;
    // One byte below the need is refused and the exact need is accepted, so the limit is
    // inclusive.
    EXPECT_FALSE(parsePackedFile(bytes, parsed, &error, 262143));
    EXPECT_EQ(error, "decoding 64 x 64 mask blocks needs 262144 bytes, over the memory limit of 262143 bytes");
    EXPECT_TRUE(parsePackedFile(bytes, parsed, &error, 262144)) << error;
    PixelImage decoded;
    ASSERT_TRUE(decodePackedImage(parsed.view(), decoded));
    EXPECT_EQ(decoded.width, 256);
}

TEST(VqpackPsnr, MeasuresRgbErrorAgainstPeak255) {
    RgbaPicture reference = blankPicture(2, 1);
    PixelImage image;
    image.allocate(2, 1);
    image.pixels[0] = composePixel(255, 255, 255, 0);  // alpha is not compared
    image.pixels[1] = composePixel(255, 255, 245, 255);
    // One channel of six off by 10: MSE 100 / 6.
    EXPECT_NEAR(psnr(reference, image), 10 * std::log10(255.0 * 255.0 * 6 / 100), 1e-9);
    image.pixels[1] = composePixel(255, 255, 255, 255);
    // The first pixel still has alpha 0 against 255 in the reference, so an infinite result also
    // confirms that alpha is ignored.
    EXPECT_TRUE(std::isinf(psnr(reference, image)));
}

}  // namespace
