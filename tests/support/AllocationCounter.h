#pragma once
// Counts the heap allocations the calling thread makes between start and
// stop, C and C++ alike (operator new goes through malloc), in every build:
// under AddressSanitizer through its allocation hook (the sanitizer owns
// malloc there), otherwise through malloc interposed in the test program.
namespace allocationcounter {

void start();
// The allocations since start; counting ends.
long stop();

}  // namespace allocationcounter
