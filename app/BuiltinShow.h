#pragma once
// The built-in show: shows/velta.show, compiled into the program. velta
// plays it when no show file is given, and --print-show writes its text.
#include <memory>
#include <string>
#include <string_view>

#include "show/ShowModel.h"

std::string_view builtinShowText();

// The built-in show read (once; every caller shares the one model). Its
// music is "tundrawaves.mp3" in the working directory. Null, with the
// reader's fault in `error`, only if the compiled-in text were faulty, which
// the tests rule out.
std::shared_ptr<const ShowModel> builtinShowModel(std::string* error = nullptr);
