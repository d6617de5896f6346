// The memory limit's sizes as the tools take them and the line a refusal gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/MemoryLimit.h"

// A size is decimal digits with at most one capital K, M or G directly after them. The largest
// accepted value here is 2^63: 8589934592 is 2^33, times 2^30 for G, and one more is refused, as
// are zero, signs, fractions and spaces.
TEST(MemoryLimit, SizesInBytesOrBinaryUnits) {
    const struct {
        const char* text;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {"1", true, 1},
        {"4096", true, 4096},
        {"64K", true, 64 << 10},
        {"512M", true, uint64_t{512} << 20},
        {"2G", true, uint64_t{2} << 30},
        {"8589934592G", true, uint64_t{1} << 63},
        {"8589934593G", false, 0},
        {"99999999999999999999", false, 0},
        {"0", false, 0},
        {"0G", false, 0},
        {"", false, 0},
        {"G", false, 0},
        {"-1", false, 0},
        {"1.5G", false, 0},
        {"2g", false, 0},
        {"2GB", false, 0},
        {"2 G", false, 0},
        {" 2G", false, 0},
    };
    for (const auto& c : cases) {
        // No case parses to 7, so finding it afterwards proves that a refusal leaves the output
        // untouched.
        uint64_t bytes = 7;
        EXPECT_EQ(parseMemorySize(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.ok ? c.bytes : 7u) << c.text;
    }
    EXPECT_EQ(defaultMemoryLimit, uint64_t{1} << 30);
}

// A partial MiB is rounded up to the next tenth, so the message never understates the need: one
// byte over 1 MiB reads 1.1, and one byte under 2 MiB reads 2.0. Whole multiples print without a
// decimal.
TEST(MemoryLimit, RefusalNamesTheNeedAndTheLimitNeverRoundingDown) {
    constexpr uint64_t mib = uint64_t{1} << 20;
    EXPECT_EQ(overMemoryLimit("it", 1000, 999), "it needs 1000 bytes, over the memory limit of 999 bytes");
    EXPECT_EQ(overMemoryLimit("it", 4 * mib, mib), "it needs 4 MiB, over the memory limit of 1 MiB");
    EXPECT_EQ(overMemoryLimit("it", mib + 1, mib), "it needs 1.1 MiB, over the memory limit of 1 MiB");
    EXPECT_EQ(overMemoryLimit("it", 2 * mib - 1, mib), "it needs 2.0 MiB, over the memory limit of 1 MiB");
    EXPECT_EQ(overMemoryLimit("it", 3 * mib + mib / 2, mib), "it needs 3.5 MiB, over the memory limit of 1 MiB");
}
