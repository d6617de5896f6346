#pragma once
// Live editing: while a show file plays, saving it or a file it uses plays
// the new version from the same show time. The show is read again; when its
// pictures are the same (and none of their files was saved) the scene takes
// the new show at once, else the pictures are made on a worker while the old
// show plays on, and swapped in when they are ready. Either way the show is
// then replayed to the show time on the screen, as a seek does, with the
// music left where it is and pause and loop as they were. A fault (in the
// show or in a picture) changes nothing that plays: it is reported once, and
// again only when it changes, until a save fixes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "image/MemoryLimit.h"
#include "show/FileWatch.h"
#include "show/ShowModel.h"

class Demo;
class SceneBuilder;
class Transport;

// True when two shows make the same pictures from the same sources (their
// names may differ).
bool samePictures(const ShowModel& a, const ShowModel& b);

class ShowReload {
public:
    // `report` gets each new fault (one line with its place), and an empty
    // line once the show reads again.
    ShowReload(Demo& demo, Transport& transport, std::string showPath, uint64_t memoryLimit,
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
    void reread(bool picturesSaved);
    void takePictures();
    void watchFiles();
    void fault(const std::string& message);
    void fixed();

    Demo& demo_;
    Transport& transport_;
    std::string showPath_;
    uint64_t memoryLimit_;
    std::function<void(const std::string&)> report_;
    FileWatch watch_;
    std::unique_ptr<SceneBuilder> builder_;  // pictures being made for the next show
    bool stale_ = false;   // saved again while they were made: read once more after
    std::string fault_;    // as last reported
    std::shared_ptr<const ShowModel> watched_;  // the show whose files are watched
    std::vector<std::string> failedIncludes_;   // what the last read that failed included
};
