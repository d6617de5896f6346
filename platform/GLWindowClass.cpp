/*
 * Adds the GL class's style, name and two handlers to the WindowClass setup.
 */
#include "platform/GLWindowClass.h"

#include "platform/WindowProc.h"

bool GLWindowClass::registerHandlers() {
    WindowClass::registerHandlers();
    table.setHandler(WM_PAINT, onPaint);
    return table.setHandler(WM_ERASEBKGND, onEraseBackground);
}

void GLWindowClass::fillClass() {
    WindowClass::fillClass();
    // Assigned after the base call, so these values win.
    record->description.style = CS_OWNDC;
    record->description.lpszClassName = "SWCGL";
}
