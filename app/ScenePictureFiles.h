#pragma once
// One picture of a show as pixels, from what the picture statement names.
#include <cstdint>
#include <string>

#include "app/SceneBuilder.h"

// False with the reason (without the picture's place). `memoryLimit` bounds
// what reading the file may allocate.
bool makeScenePicture(const ShowPicture& source, ScenePicture& picture, uint64_t memoryLimit, std::string& error);
