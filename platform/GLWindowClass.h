#pragma once
// The window class of OpenGL windows ("SWCGL"): a private device context per
// window (CS_OWNDC), the same procedure and handler table.
#include "platform/WindowClass.h"

class GLWindowClass : public WindowClass {
public:
    // Adds WM_PAINT -> onPaint and WM_ERASEBKGND -> onEraseBackground to the
    // base set. The constructor installs only the base set, and nothing calls
    // this afterwards, so GL windows answer those two through DefWindowProcA.
    bool registerHandlers() override;
    void fillClass() override;
};
