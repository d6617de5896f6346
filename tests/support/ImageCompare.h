#pragma once
// Reference-image comparison: a picture matches a stored PNG when every
// channel of every pixel differs by at most `tolerance`. On a mismatch the
// actual picture and a side-by-side (expected | actual | difference) picture
// are written next to the test's output, and the first bad pixel is reported.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tools/pngio/PngFile.h"

::testing::AssertionResult matchesReference(const RgbaPicture& actual,
                                            const std::string& referencePng,
                                            int tolerance);

// When VELTA_UPDATE_REFERENCES=1, (re)writes the reference from the actual picture.
bool updateReferencesRequested();
