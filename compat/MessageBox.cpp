// The Yes/No question box over SDL's message box.
#include <string>

#include "compat/Win32Private.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (type != MB_YESNO) compat::unsupported("MessageBoxA", "box type " + std::to_string(type) + " (only MB_YESNO)");
    compat::WindowRecord* ownerRecord = compat::findWindow(owner);
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = ownerRecord ? ownerRecord->sdl : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = 2;
    box.buttons = buttons;
    int answer = -1;
    // Works without SDL's video subsystem; a box that cannot be shown (no
    // display, no dialog helper) answers No.
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        compat::report("SDL", std::string("cannot show the message box: ") + SDL_GetError());
        return IDNO;
    }
    return answer == IDYES ? IDYES : IDNO;
}
