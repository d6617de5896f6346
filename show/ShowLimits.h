#pragma once
// How large a show may be. Show files come from anyone: the reader checks
// each count against these before it stores one more of anything, so a
// small file cannot make velta allocate without bound. Every figure is many
// times what a show of several minutes needs.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kMaxShowTextBytes = std::size_t{4} << 20;  // 4 MiB of text
constexpr int32_t kMaxShowLengthMs = 3600 * 1000;                // an hour
constexpr int32_t kMaxShowPictures = 100;                        // the texture pool's slots
constexpr int32_t kMaxShowLayers = 256;
constexpr int32_t kMaxShowSlots = 256;
constexpr int32_t kMaxShowEvents = 100000;
constexpr int32_t kMaxShowActions = 200000;  // statements in all events together
constexpr int32_t kMaxShowKeys = 4096;       // keys of one track
constexpr int32_t kMaxShowKeysTotal = 1000000;
constexpr std::size_t kMaxShowNameBytes = 64;
constexpr std::size_t kMaxShowPathBytes = 4096;
constexpr int32_t kMaxShowConstants = 1000;
constexpr int32_t kMaxShowPatterns = 1000;
constexpr int32_t kMaxShowIncludeDepth = 8;  // a file in a file ... eight deep
constexpr int32_t kMaxShowIncludes = 100;    // files included in all
