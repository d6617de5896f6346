#pragma once
// BGRA frames turned into the planar 4:2:0 YUV that H.264 encodes (BT.601,
// studio range: Y 16-235, U and V 16-240, as ffmpeg assumes for untagged RGB).
// Done by the capture's writer thread, so the encoder child gets well under
// half the bytes and converts nothing.
#include <cstdint>
#include <vector>

// The Y plane (width x height), then U and V ((width / 2) x (height / 2)
// each, every sample the mean of a 2 x 2 block). Width and height even.
void bgraToYuv420(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& yuv);
