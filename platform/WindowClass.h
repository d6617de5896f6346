#pragma once
// One registered window class ("SWC") and its message table. Every window
// made from it (platform/Window.h) shares windowProc, which looks messages up
// in this table.
#include "compat/win32.h"
#include "platform/MessageTable.h"

struct WindowClassRecord {
    HINSTANCE instance = nullptr;
    WNDCLASSA description{};
};

class WindowClass {
public:
    // Installs WM_DESTROY -> onDestroy, then WM_KEYDOWN -> onKeyDown directly
    // (no virtual dispatch in a constructor). Does not register.
    WindowClass();
    virtual ~WindowClass();
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    // Refills the table with the class's handler set; the result of the last add.
    virtual bool registerHandlers();
    // Fills the WNDCLASSA handed to RegisterClassA.
    virtual void fillClass();

    // Fills and registers once; later calls do nothing until unregisterClass.
    void registerClass();
    void unregisterClass();
    // The class name once filled ("SWC", "SWCGL"); null before.
    const char* className() const { return record->description.lpszClassName; }

    WindowClassRecord* record;
    bool registered = false;
    MessageTable table;
};
