/*
 * Evaluates constant, sine and spline tracks at chosen times in milliseconds and compares the
 * results with numbers worked out by hand. value() leaves its answer in the track, so a later call
 * overwrites an earlier one. The spline tests also check the tangents the curve holds before it is
 * first evaluated, and the last two tests build such a track from a flat list of times and values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "anim/Keys.h"
#include "anim/SplineTrack.h"
#include "anim/Track.h"

namespace {

struct Sample {
    int32_t time;
    float value;
};

void expectSamples(Track& track, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) {
        EXPECT_FLOAT_EQ(track.value(s.time), s.value) << "at " << s.time;
    }
}

}  // namespace

TEST(ConstTrack, SameValueAtEveryTime) {
    ConstTrack track(3.25f);
    expectSamples(track, {{-100000, 3.25f}, {0, 3.25f}, {46000, 3.25f}});
}

TEST(SineTrack, QuarterHertzOverAPeriodIncludingNegativeTimes) {
    // At 0.25 Hz the phase at 1000 is 2pi * 0.25 = pi/2, so 0.5 * sin + 0.5 peaks at 1; at -1000
    // and 3000 the sine is -1 and the sum 0.
    SineTrack track(0.5f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(track.value(0), 0.5f);
    EXPECT_FLOAT_EQ(track.value(1000), 1.0f);
    EXPECT_NEAR(track.value(-1000), 0.0f, 1e-6f);
    EXPECT_NEAR(track.value(3000), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(track.value(2000), 0.5f);
    // The result lives in the track until it is evaluated again.
    const float& held = track.value(1000);
    track.value(0);
    EXPECT_FLOAT_EQ(held, 0.5f);
}

TEST(SineTrack, UsesSinglePrecisionTwoPiPerThousand) {
    // 2e9 whole cycles: with the exact 2pi/1000 the sine would be 0; the
    // single-precision constant leaves a phase of about 0.275 rad.
    SineTrack track(1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(track.value(2000000000), 0.2717253f, 1e-5f);
}

TEST(SplineTrack, TwoKeysFollowHermiteNotLinear) {
    int32_t times[] = {0, 1000};
    float values[] = {0.0f, 1.0f};
    SplineTrack track(2, times, values, kKeysBorrow);
    EXPECT_FLOAT_EQ(track.curve->tangents[0], 0.5f);
    EXPECT_FLOAT_EQ(track.curve->tangents[1], 0.5f);
    // At 250, u = 0.25: the end value gives 0.15625 and the tangents 0.5 * (0.140625 - 0.046875),
    // together 0.203125, where a straight line gives 0.25. Outside the keys the end values hold.
    expectSamples(track, {{250, 0.203125f}, {500, 0.5f}, {750, 0.796875f},
                          {-5, 0.0f}, {1000, 1.0f}, {2000, 1.0f}});
}

TEST(SplineTrack, FourKeysTangentsIgnoreSpacing) {
    int32_t times[] = {0, 800, 3000, 3800};
    float values[] = {0.0f, 30.0f, -10.0f, 0.0f};
    SplineTrack track(4, times, values, kKeysBorrow);
    // Half the difference of the neighbours' values, an end key standing in for its missing
    // neighbour: (30 - 0) / 2 = 15, then (-10 - 0) / 2 = -5.
    const float tangents[] = {15.0f, -5.0f, -15.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(track.curve->tangents[i], tangents[i]) << "key " << i;
    }
    expectSamples(track, {{-1, 0.0f}, {0, 0.0f}, {400, 17.5f}, {800, 30.0f}, {1900, 11.25f},
                          {3000, -10.0f}, {3400, -7.5f}, {3800, 0.0f}, {100000, 0.0f}});
}

TEST(SplineTrack, SingleKeyEverywhere) {
    int32_t times[] = {500};
    float values[] = {7.0f};
    SplineTrack track(1, times, values, kKeysBorrow);
    expectSamples(track, {{-100000, 7.0f}, {0, 7.0f}, {500, 7.0f}, {100000, 7.0f}});
}

TEST(SplineTrack, KeysSharingATimeAreSkippedNotDividedBy) {
    int32_t times[] = {0, 500, 500, 1000};
    float values[] = {0.0f, 1.0f, 5.0f, 5.0f};
    SplineTrack track(4, times, values, kKeysBorrow);
    // At 500 the segment starting at the later of the two keys applies.
    expectSamples(track, {{500, 5.0f}, {1000, 5.0f}});
    EXPECT_TRUE(std::isfinite(track.value(499)));
}

TEST(SplineTrack, NoKeysKeepsTheLastResult) {
    SplineTrack track(0, nullptr, nullptr, kKeysCopy);
    // With no keys there is nothing to compute, so value() must return what is already held here.
    track.result = 4.5f;
    EXPECT_FLOAT_EQ(track.value(100), 4.5f);
}

TEST(MakeKeys, StoresTimesUnchangedAndValuesRoundedToFloat) {
    // Int literals as values are converted, not reinterpreted.
    std::unique_ptr<SplineTrack> track(makeKeys(3, 0, 1, 2000000000, 0.1, -7, 2.5f));
    const SplineCurve& c = *track->curve;
    ASSERT_EQ(c.count, 3);
    EXPECT_EQ(c.valuesMode, kKeysAdopt);
    EXPECT_EQ(c.timesMode, kKeysAdopt);
    EXPECT_EQ(c.times[0], 0);
    EXPECT_EQ(c.times[1], 2000000000);
    EXPECT_EQ(c.times[2], -7);
    EXPECT_EQ(c.values[0], 1.0f);
    EXPECT_EQ(c.values[1], 0.1f);
    EXPECT_EQ(c.values[2], 2.5f);
}

TEST(MakeKeys, BuildsTheCurveItDescribes) {
    std::unique_ptr<SplineTrack> track(makeKeys(4, 0, 0, 800, 30, 3000, -10.0, 3800, 0));
    expectSamples(*track, {{400, 17.5f}, {1900, 11.25f}, {3400, -7.5f}});
}
