#pragma once
// Private to compat/: while one lives, stdout and stderr go to a null device
// (a helper's or a driver's own chatter is not velta's to print). Only while
// no other thread of velta's writes.
namespace compat {

class QuietOutput {
public:
    QuietOutput();
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_[2] = {-1, -1};
};

}  // namespace compat
