// What the page asks velta before a show of its own starts: the font files
// its texture programs and text pictures draw with (a show does not name
// them), so that the page fetches those faces and no others. The page has
// put the show and the files it names into velta's file system first.
#include <string>
#include <vector>

#include "show/ShowFile.h"
#include "show/ShowFileList.h"

// The font files of the show at `showPath`, one path a line; empty when the
// show or a program cannot be read (velta says what is wrong when it plays).
extern "C" __attribute__((used, visibility("default"))) const char* veltaShowFonts(const char* showPath) {
    static std::string list;
    list.clear();
    ShowModel model;
    std::string error;
    std::vector<ShowFileUse> uses;
    if (!loadShowFile(showPath, model, &error) || !listShowFiles(model, uses, &error)) return list.c_str();
    for (const ShowFileUse& use : uses)
        if (use.font) list += use.path + "\n";
    return list.c_str();
}
