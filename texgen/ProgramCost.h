#pragma once
// What running a program costs, told before it runs: a 4 KB program can ask
// for hours (a thousand Cells of 255 points over 4096 x 4096, a Text of
// millions of characters), so the tools refuse one past a limit.
//
// The cost is counted in value steps, what one plain operation on one value
// takes (Fill, Add: some 10 ns of one core, memory included): every
// instruction costs its layer's values times the steps it takes for each
// (Cells one per point, SineWarp 30, Plasma 10 ...), and a Text also its
// characters, each a glyph's fixed cost and its size x size pixels. Packing
// the picture is one more pass.
#include <cstdint>
#include <string>

#include "texgen/TextureProgram.h"

// 4 Gi value steps: under a minute of one core (one Cells of 255 points over
// 4096 x 4096 is just past it); the show's programs and the examples take
// less than a thousandth of it.
constexpr uint64_t defaultWorkLimit = uint64_t{4} << 30;

// The value steps of a run of `program`, which must have passed
// validateProgram.
uint64_t programWork(const TextureProgram& program);

// "the program needs 4.1 G value steps, over the work limit of 4 G": the
// one-line reason for refusing it.
std::string overWorkLimit(uint64_t work, uint64_t limit);
