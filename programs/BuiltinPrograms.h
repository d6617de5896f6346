#pragma once
// The show's three generated pictures as texture programs: 256 x 256, three
// layers packed as red 0, green 1, blue 2, no alpha. Each draws its texts
// into layer 0, inverts them into layer 2, blurs that through layer 1,
// displaces it by the text and tints the three layers blue.
#include "texgen/TextureProgram.h"

extern const TextureProgram voteProgram;     // "dont VOTE FOR US" (with "b" and "h" around US)
extern const TextureProgram loveProgram;     // "we love you"
extern const TextureProgram creditsProgram;  // "sound: KOLBAT", "stuff: VESKANO" and dots
