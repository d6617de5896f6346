#pragma once
// Puts a Transport into the live frame loop: its hook before each pass, its
// keys taken from the message queue as they pass (every message is still
// dispatched, so Escape closes the window as ever), and the status in the
// window title.
#include <cstdint>
#include <string>

#include "app/FrameLoop.h"
#include "app/StatusTitle.h"
#include "compat/win32.h"

class Transport;

class LiveTransport {
public:
    LiveTransport(Transport& transport, HWND window) : transport_(transport), title_(window) {}

    // Wraps the hooks' pump and present; they must be set.
    void attach(FrameLoopHooks& hooks);
    // A fault of the show being edited for the title; empty: fixed.
    void showFault(const std::string& fault) { title_.setFault(transport_, fault); }
    // The size drawn, for the title (dynamic resolution).
    void showDrawnSize(const std::string& size) { title_.setDrawnSize(size); }

private:
    Transport& transport_;
    StatusTitle title_;
    bool shift_ = false;  // as of the key messages taken so far
};
