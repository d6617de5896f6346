#pragma once
// Who calls the frame loop's passes.
//
// Contract:
//   compatRunFrames(pass)
//       calls pass() until it returns false. Natively it loops here and
//       returns after the last pass. In a page each of the browser's
//       animation frames calls one pass, and compatRunFrames never returns:
//       the caller's stack stays in place for the passes, and after the last
//       one the page is told the show has ended.
#include <functional>

void compatRunFrames(std::function<bool()> pass);
