#pragma once
// Live editing: while a show file plays, saving it or a file it uses plays
// the new version from the same show time. The show is read again, off the
// frame loop; when its pictures are the same (and none of their files was
// saved) the scene takes the new show at once, else the pictures that
// changed are made on a worker (the others keep their textures) while the
// old show plays on, and swapped in when they are ready (a save meanwhile
// gives them up and starts again). Either way the show
// is then replayed to the show time on the screen, as a seek does, with the
// music left where it is and pause and loop as they were (a show that now
// ends before them is played on within it, see Transport::replayNow; the
// title says so). A fault (in the
// show or in a picture) changes nothing that plays: it is reported once, and
// again only when it changes, until a save fixes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/PictureLimits.h"
#include "show/FileWatch.h"
#include "show/ShowModel.h"

class Demo;
class SceneBuilder;
class ShowRead;
class Transport;

// True when two shows make the same pictures from the same sources (their
// names may differ).
bool samePictures(const ShowModel& a, const ShowModel& b);

// For each picture of `next`: the index of a picture of `playing` made from
// the same source, whose texture it can keep (each taken once), or -1 when
// there is none or its file is among `saved`.
std::vector<int32_t> keptPictures(const ShowModel& playing, const ShowModel& next, const std::set<std::string>& saved);

class ShowReload {
public:
    // `report` gets each new fault (one line with its place), and an empty
    // line once the show reads again.
    ShowReload(Demo& demo, Transport& transport, std::string showPath, const PictureLimits& limits,
               std::function<void(const std::string& fault)> report);
    ~ShowReload();

    // Puts the check for saved files before the pass's other work (before
    // the transport's, which replays), and into the wait for a message of an
    // idle show a few times a second; hooks.beforePass and, when set,
    // hooks.waitMessage wrap the ones there.
    void attach(FrameLoopHooks& hooks);

    // The check itself, at the start of a pass.
    void poll();

private:
    void reread();
    void takeShow();
    void takePictures();
    void watchFiles();
    void fault(const std::string& message);
    void fixed();

    Demo& demo_;
    Transport& transport_;
    std::string showPath_;
    PictureLimits limits_;
    std::function<void(const std::string&)> report_;
    FileWatch watch_;
    std::unique_ptr<ShowRead> reading_;      // the saved show being read, off the frame loop
    std::unique_ptr<SceneBuilder> builder_;  // pictures being made for the next show
    std::unique_ptr<SceneBuilder> abandoned_;  // pictures given up for a later save, stopping
    bool stale_ = false;   // saved again while they were made: read once more after
    std::set<std::string> saved_;  // picture files saved since the playing show's pictures were made
    std::string fault_;    // as last reported
    std::shared_ptr<const ShowModel> watched_;  // the show whose files are watched
    std::vector<std::string> failedIncludes_;   // what the last read that failed included
};
