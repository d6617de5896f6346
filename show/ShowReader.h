#pragma once
// The show language's reader: show text to a ShowModel, every name, slot,
// time and count checked, or the first fault with its line and column.
//
//   show     length=20s music="music.mp3" bpm=128  (bpm: times in beats 12b and bars 5:1)
//   let      drop=17:1                             (a constant, a number or a time)
//   include  "parts/lights.show"                   (that file's statements, as if here)
//   picture  sky builtin=gradient                  (or file="sun.vtx"; filter=, wrap=)
//   stack    slots=4                               (optional)
//   slot     back                                  (slots in draw order; index=N)
//   sprite   title                                 (also: blob NAME, volume NAME)
//   pattern  pulse ... end                         (at blocks in times from where it plays)
//   at 2s                                          (the statements below run at 2 s)
//   set      title texture=sky rect=0,0,128,128 blend=on alpha=1
//   keys     title.scale 2s=0.5 curve=ease 4s=1    (show times; the reader converts)
//   sine     title.alpha amplitude=0.5 offset=0.5 frequency=0.25
//   wave     title.x shape=saw period=1b amplitude=1 offset=0
//   play     pulse at=drop every=1b count=32
//   put      title slot=back
//   clear    back
//
// docs/show-language.md is the reference.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "show/ShowModel.h"

struct ShowError {
    int32_t line = 0;    // 1-based; 0 for a fault of the whole file
    int32_t column = 0;  // 1-based, in bytes
    std::string message;
    std::string file;    // the included file it is in; empty: the show's own
    // Where that file was included: (file, empty for the show's own; line),
    // the outermost first.
    std::vector<std::pair<std::string, int32_t>> includedFrom;
};

// How included show files are read: `read` gives a file's text (false with
// the reason); `self` is the including show's own path, so that a file that
// includes it back is named as a cycle.
struct ShowIncluder {
    std::string self;
    std::function<bool(const std::string& path, std::string& text, std::string& why)> read;
};

// Reads `text`; relative paths in it are taken from `folder` (empty: the
// working directory), an included file's from its own folder. Without an
// includer an include is refused. False with the first fault; `model` is
// then unspecified but for its includes.
bool readShow(std::string_view text, const std::string& folder, ShowModel& model, ShowError* error,
              const ShowIncluder* includer = nullptr);

// The statements the reader knows, in the order it lists them, each with its
// name=value operands (a layer's properties among set's).
struct ShowStatementInfo {
    std::string name;
    std::vector<std::string> operands;
};
std::vector<ShowStatementInfo> showStatements();

// "NAME:LINE:COLUMN: message", or "NAME: message" for a fault of the whole
// file; in an included file, its name and where it was included.
std::string formatShowError(const std::string& name, const ShowError& error);
