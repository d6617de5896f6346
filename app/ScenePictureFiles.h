#pragma once
// One picture of a show as pixels, from what the picture statement names.
#include <cstdint>
#include <functional>
#include <string>

#include "app/SceneBuilder.h"

// False with the reason (without the picture's place). limits.memory bounds
// what reading the file may allocate, limits.work what its program may run;
// a file that is not a regular one is refused unopened. `stop`, when set, is
// asked between a program's operations: true ends the run (false).
bool makeScenePicture(const ShowPicture& source, ScenePicture& picture, const PictureLimits& limits,
                      const std::function<bool()>& stop, std::string& error);
