/*
 * Keeps one window class record and its message table ready for use: the constructor fills the
 * table, registerClass fills and registers the record, and the registered flag pairs each
 * registration with one unregistration.
 */
#include "platform/WindowClass.h"

#include "platform/WindowProc.h"

namespace {
// COLOR_MENU + 1: the system colour brush of the menu colour.
HBRUSH const kMenuBrush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_MENU + 1));
}  // namespace

WindowClass::WindowClass() : record(new WindowClassRecord) {
    record->instance = GetModuleHandleA(nullptr);
    table.clear();
    table.setHandler(WM_DESTROY, onDestroy);
    table.setHandler(WM_KEYDOWN, onKeyDown);
}

WindowClass::~WindowClass() {
    // Does nothing when a Window has already unregistered the class.
    unregisterClass();
    delete record;
}

bool WindowClass::registerHandlers() {
    table.clear();
    table.setHandler(WM_DESTROY, onDestroy);
    return table.setHandler(WM_KEYDOWN, onKeyDown);
}

void WindowClass::fillClass() {
    // A reference, so the fields below are written into the record that className and
    // RegisterClassA read.
    WNDCLASSA& description = record->description;
    description.style = 0;
    description.lpfnWndProc = windowProc;
    description.cbClsExtra = 0;
    description.cbWndExtra = 0;
    description.hInstance = record->instance;
    description.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    description.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    description.hbrBackground = kMenuBrush;
    description.lpszMenuName = nullptr;
    description.lpszClassName = "SWC";
}

void WindowClass::registerClass() {
    if (registered) return;
    fillClass();
    // A failure shows later, when no window of this class can be made.
    RegisterClassA(&record->description);
    // Set whatever RegisterClassA returned, so registration is not tried again until
    // unregisterClass resets the flag.
    registered = true;
}

void WindowClass::unregisterClass() {
    if (!registered) return;
    UnregisterClassA(className(), record->instance);
    registered = false;
}
