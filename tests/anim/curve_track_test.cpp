// Curves between keys and repeating waves: what each does between and at
// its keys, that smooth stretches are the spline's to the bit, and that a
// wave's period is not rounded to the millisecond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "anim/CurveTrack.h"
#include "anim/SplineTrack.h"
#include "anim/WaveTrack.h"

namespace {

// The keys makers wrote as "a jump, then hold": 0s=0 1s=0.5 2s=0.5 3s=-0.5.
int32_t kTimes[] = {0, 1000, 2000, 3000};
float kValues[] = {0.0f, 0.5f, 0.5f, -0.5f};

float peakBetweenTheHolds(KeyCurve curve) {
    const KeyCurve curves[] = {curve, curve, curve};
    CurveTrack track(4, kTimes, kValues, curves);
    float peak = -1e9f;
    for (int32_t t = 1000; t <= 2000; ++t) peak = std::max(peak, track.value(t));
    return peak;
}

TEST(CurveTrack, SmoothOvershootsBetweenEqualKeysEaseLinearAndStepHold) {
    EXPECT_NEAR(peakBetweenTheHolds(KeyCurve::Smooth), 0.5966f, 0.002f);
    for (KeyCurve curve : {KeyCurve::Ease, KeyCurve::Linear, KeyCurve::Step}) {
        const KeyCurve curves[] = {curve, curve, curve};
        CurveTrack track(4, kTimes, kValues, curves);
        for (int32_t t = 1000; t < 2000; t += 7) EXPECT_EQ(track.value(t), 0.5f) << int(curve) << " at " << t;
    }
}

TEST(CurveTrack, EachCurveBetweenItsKeys) {
    struct Case {
        KeyCurve curve;
        int32_t time;
        float value;
    };
    // From key 0 (0 at 0s) to key 1 (0.5 at 1s); 3s=-0.5 is the last key.
    const Case cases[] = {
        {KeyCurve::Linear, 250, 0.125f}, {KeyCurve::Linear, 500, 0.25f},   {KeyCurve::Step, 999, 0.0f},
        {KeyCurve::Step, 1000, 0.5f},    {KeyCurve::Ease, 250, 0.078125f}, {KeyCurve::Ease, 500, 0.25f},
        {KeyCurve::Ease, 2500, 0.0f},    {KeyCurve::Linear, 2750, -0.25f}, {KeyCurve::Step, 2999, 0.5f},
        {KeyCurve::Step, 3000, -0.5f},   {KeyCurve::Ease, -5, 0.0f},       {KeyCurve::Ease, 99999, -0.5f},
    };
    for (const Case& c : cases) {
        const KeyCurve curves[] = {c.curve, c.curve, c.curve};
        CurveTrack track(4, kTimes, kValues, curves);
        EXPECT_FLOAT_EQ(track.value(c.time), c.value) << int(c.curve) << " at " << c.time;
    }
    // Ease never leaves the range of its two keys.
    const KeyCurve ease[] = {KeyCurve::Ease, KeyCurve::Ease, KeyCurve::Ease};
    CurveTrack track(4, kTimes, kValues, ease);
    for (int32_t t = 2000; t <= 3000; ++t) EXPECT_TRUE(track.value(t) <= 0.5f && track.value(t) >= -0.5f) << t;
}

TEST(CurveTrack, SmoothStretchesAreTheSplinesToTheBitAndCurvesMix) {
    const KeyCurve smooth[] = {KeyCurve::Smooth, KeyCurve::Smooth, KeyCurve::Smooth};
    CurveTrack curved(4, kTimes, kValues, smooth);
    SplineTrack spline(4, kTimes, kValues, kKeysCopy);
    for (int32_t t = -100; t <= 3100; ++t) ASSERT_EQ(curved.value(t), spline.value(t)) << t;
    // step, then smooth, then linear: each stretch its own.
    const KeyCurve mixed[] = {KeyCurve::Step, KeyCurve::Smooth, KeyCurve::Linear};
    CurveTrack mix(4, kTimes, kValues, mixed);
    EXPECT_EQ(mix.value(500), 0.0f);
    EXPECT_EQ(mix.value(1500), spline.value(1500));
    EXPECT_FLOAT_EQ(mix.value(2500), 0.0f);
}

TEST(WaveTrack, ShapesStartAsDocumentedAndPhaseShifts) {
    struct Case {
        WaveShape shape;
        double phase;
        int32_t time;  // of a 1000 ms period
        float value;   // amplitude 2, offset 1
    };
    const Case cases[] = {
        {WaveShape::Sine, 0, 0, 1.0f},        {WaveShape::Sine, 0, 250, 3.0f},      {WaveShape::Sine, 0.25, 0, 3.0f},
        {WaveShape::Triangle, 0, 0, 1.0f},    {WaveShape::Triangle, 0, 125, 2.0f},  {WaveShape::Triangle, 0, 250, 3.0f},
        {WaveShape::Triangle, 0, 750, -1.0f}, {WaveShape::Square, 0, 0, 3.0f},      {WaveShape::Square, 0, 499, 3.0f},
        {WaveShape::Square, 0, 500, -1.0f},   {WaveShape::Saw, 0, 0, -1.0f},        {WaveShape::Saw, 0, 500, 1.0f},
        {WaveShape::Saw, 0, 999, 2.996f},     {WaveShape::Saw, 0.5, 0, 1.0f},       {WaveShape::Saw, 0, -250, 2.0f},
    };
    for (const Case& c : cases) {
        WaveTrack track(c.shape, 1000.0, 2.0f, 1.0f, c.phase);
        EXPECT_NEAR(track.value(c.time), c.value, 1e-5f) << int(c.shape) << " phase " << c.phase << " at " << c.time;
    }
}

TEST(WaveTrack, APeriodOfAFractionOfAMillisecondStaysOnTheBeat) {
    // A beat at 128 bpm: 468.75 ms. Beat 800 (200 bars) is at 375000 ms; a
    // period rounded to 469 ms would be 200 ms late there.
    WaveTrack saw(WaveShape::Saw, 468.75, 1.0f, 0.0f, 0.0);
    EXPECT_FLOAT_EQ(saw.value(375000), -1.0f);
    EXPECT_GT(saw.value(374999), 0.99f);
}

}  // namespace
