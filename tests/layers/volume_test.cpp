#include <cmath>
#include <cstdint>
#include <limits>

#include "anim/Keys.h"
#include "compat/Sound.h"
#include "layers/VolumeLayer.h"
#include "tests/support/GlTest.h"

// Layer::render sets a viewport, so the layer is rendered in a real context.
// No sound device is opened: the volume still goes to channel 0, as in a show
// without music.
class VolumeLayerTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
    }
    void TearDown() override { soundShutdown(); }
};

TEST_F(VolumeLayerTest, TrackValueToChannelVolume) {
    struct Case {
        float value;
        int volume;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 255},       {0.5f, 127},   {0.999f, 254},      {0.0f, 0},
        {-0.0f, 0},        {-0.5f, 0},    {-1e30f, 0},        {1.0001f, 255},
        {1.5f, 255},       {1e30f, 255},  {infinity, 255},    {-infinity, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},        {0.003f, 0},
        {0.004f, 1},
    };
    VolumeLayer layer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        layer.volume.set(new ConstTrack(c.value), kOwned);
        FSOUND_SetVolume(0, 77);  // a value no case gives, so each render must write
        layer.render(0);
        EXPECT_EQ(soundChannelVolume(0), c.volume);
        EXPECT_FLOAT_EQ(soundChannelGain(0), c.volume / 255.0f);
    }
}

TEST_F(VolumeLayerTest, FadeOverTwoSecondsOfLocalTime) {
    struct Case {
        int32_t local;
        int volume;
    };
    const Case cases[] = {{0, 255}, {500, 203}, {1000, 127}, {1500, 51}, {2000, 0}, {2500, 0}};
    VolumeLayer layer;
    layer.setStartTime(44000);
    layer.volume.set(makeKeys(2, 0, 1.0, 2000, 0.0), kOwned);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        FSOUND_SetVolume(0, 77);
        layer.render(44000 + c.local);
        EXPECT_EQ(soundChannelVolume(0), c.volume);
    }
}

TEST_F(VolumeLayerTest, DefaultIsFullVolume) {
    VolumeLayer layer;
    FSOUND_SetVolume(0, 10);
    layer.render(12345);
    EXPECT_EQ(soundChannelVolume(0), 255);
    EXPECT_EQ(soundChannelGain(0), 1.0f);
}
