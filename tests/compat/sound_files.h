#pragma once
// Real MP3 files made at test time with sox and lame, and measurements of
// 16-bit stereo sample data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/Sound.h"
#include "tests/support/TestPaths.h"

namespace soundtest {

// A sound test leaves the process as it found it, whatever order the cases
// run in: the device closed, the streams freed, the volume back at full, and
// the SDL audio variables it set back as the launcher chose them.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Saved& variable : saved_) {
            const char* value = std::getenv(variable.name);
            variable.present = value != nullptr;
            variable.value = value ? value : "";
        }
    }
    void TearDown() override {
        soundShutdown();
        for (const Saved& variable : saved_) {
            if (variable.present)
                setenv(variable.name, variable.value.c_str(), 1);
            else
                unsetenv(variable.name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool present;
        std::string value;
    };
    Saved saved_[2] = {{"SDL_AUDIODRIVER", false, ""}, {"SDL_DISKAUDIOFILE", false, ""}};
};

inline int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A sine tone as MP3: rate in Hz, channels 1 or 2, amplitude of full scale.
inline std::string makeTone(const std::string& dir, const std::string& name, int rate, int channels, double seconds,
                            double frequency, double amplitude) {
    const std::string wav = dir + "/" + name + ".wav";
    const std::string mp3 = dir + "/" + name + ".mp3";
    const int soxResult = run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
                              wav + "' synth " + std::to_string(seconds) + " sine " + std::to_string(frequency) +
                              " vol " + std::to_string(amplitude));
    EXPECT_EQ(soxResult, 0) << "sox could not make " << wav;
    const int lameResult = run("lame --quiet -b 192 '" + wav + "' '" + mp3 + "'");
    EXPECT_EQ(lameResult, 0) << "lame could not encode " << mp3;
    return mp3;
}

inline std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Root mean square of one channel (0 left, 1 right) of interleaved stereo
// frames [first, first + count).
template <typename Sample>
double rms(const std::vector<Sample>& stereo, size_t first, size_t count, int channel) {
    double sum = 0.0;
    for (size_t i = first; i < first + count; ++i) {
        const double v = stereo[2 * i + channel];
        sum += v * v;
    }
    return count ? std::sqrt(sum / count) : 0.0;
}

// Frequency of a tone from its rising zero crossings in one channel.
template <typename Sample>
double frequency(const std::vector<Sample>& stereo, size_t first, size_t count, int channel, int rate) {
    int crossings = 0;
    size_t firstCrossing = 0, lastCrossing = 0;
    for (size_t i = first + 1; i < first + count; ++i) {
        if (stereo[2 * (i - 1) + channel] < 0 && stereo[2 * i + channel] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
}

}  // namespace soundtest
