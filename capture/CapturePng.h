#pragma once
// PNG files for capture frames: the same libpng files as tools/pngio writes,
// tuned for speed (zlib's fastest level, one fixed row filter), because a
// whole-show capture writes thousands of them. Written as an OutputFile: the
// file appears whole under its name, and a link's target or a device is
// written into rather than replaced.
#include <cstdint>
#include <string>

// 8-bit BGRA rows, top row first, written as RGB (alpha dropped). False with
// a one-line reason.
bool writeCapturePng(const std::string& path, int width, int height, const uint8_t* bgra, std::string& error);
