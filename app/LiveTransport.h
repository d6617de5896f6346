#pragma once
// Puts a Transport into the live frame loop: its hook before each pass, its
// keys taken from the message queue as they pass (every message is still
// dispatched, so Escape closes the window as ever), the wait for a message
// while it is idle, the status in the window title, and the key that saves
// the frame on the screen.
#include <cstdint>
#include <functional>
#include <string>

#include "app/FrameLoop.h"
#include "app/StatusTitle.h"
#include "compat/win32.h"

class Transport;

class LiveTransport {
public:
    // `alwaysShowStatus`: the title shows the status from the first frame
    // (--no-vsync, for measuring), not only once the transport is used.
    LiveTransport(Transport& transport, HWND window, bool alwaysShowStatus = false)
        : transport_(transport), window_(window), title_(window, alwaysShowStatus) {}

    // Wraps the hooks' pump and present, and sets idle (used when the hooks
    // can wait for a message); pump and present must be set.
    void attach(FrameLoopHooks& hooks);
    // A fault of the show being edited for the title; empty: fixed.
    void showFault(const std::string& fault) { title_.setFault(transport_, fault); }
    // The size drawn, for the title (dynamic resolution).
    void showDrawnSize(const std::string& size) { title_.setDrawnSize(size); }
    // Gets the one line said for each frame saved (or not saved, and why).
    void onFrameSaved(std::function<void(bool saved, const std::string& line)> report) { report_ = std::move(report); }

private:
    Transport& transport_;
    HWND window_;
    StatusTitle title_;
    bool shift_ = false;      // as of the key messages taken so far
    bool saveFrame_ = false;  // the next frame presented is saved first
    std::function<void(bool, const std::string&)> report_;
};
