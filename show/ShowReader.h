#pragma once
// The show language's reader: show text to a ShowModel, every name, slot,
// time and count checked, or the first fault with its line and column.
//
//   show     length=20s music="music.mp3"
//   picture  sky builtin=gradient                  (or file="sun.vtx"; filter=, wrap=)
//   stack    slots=4                               (optional)
//   slot     back                                  (slots in draw order; index=N)
//   sprite   title                                 (also: blob NAME, volume NAME)
//   at 2s                                          (the statements below run at 2 s)
//   set      title texture=sky rect=0,0,128,128 blend=on alpha=1
//   keys     title.scale 2s=0.5 4s=1               (show times; the reader converts)
//   sine     title.alpha amplitude=0.5 offset=0.5 frequency=0.25
//   put      title slot=back
//   clear    back
//
// docs/show-language.md is the reference.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "show/ShowModel.h"

struct ShowError {
    int32_t line = 0;    // 1-based; 0 for a fault of the whole file
    int32_t column = 0;  // 1-based, in bytes
    std::string message;
};

// Reads `text`; relative paths in it are taken from `folder` (empty: the
// working directory). False with the first fault; `model` is then unspecified.
bool readShow(std::string_view text, const std::string& folder, ShowModel& model, ShowError* error);

// The statements the reader knows, in the order it lists them, each with its
// name=value operands (a layer's properties among set's).
struct ShowStatementInfo {
    std::string name;
    std::vector<std::string> operands;
};
std::vector<ShowStatementInfo> showStatements();

// "NAME:LINE:COLUMN: message", or "NAME: message" for a fault of the whole file.
std::string formatShowError(const std::string& name, const ShowError& error);
