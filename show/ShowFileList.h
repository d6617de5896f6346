#pragma once
// Every file a read show uses, for those who carry a show elsewhere (the web
// export): the files its text names and the font files its texture programs
// draw with, which it does not name.
#include <string>
#include <vector>

#include "show/ShowModel.h"

struct ShowFileUse {
    std::string path;     // as the reader resolved it (a font's: its system path)
    bool font = false;    // a font file, not named by the show
    bool showText = false;  // an included show file: its own paths are relative to it
    std::string licence;  // a font's: its package's copyright file
};

// The pictures' files, the included show files, the music, then the fonts
// (of the texture programs' Text instructions and of the text pictures), each
// once, in that order.
// False with one line ("PATH: why", or the program's PATH:LINE:COLUMN) when a
// texture program cannot be read.
bool listShowFiles(const ShowModel& model, std::vector<ShowFileUse>& files, std::string* error);
