// The Yes/No question box over SDL's message box.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compat/Win32Private.h"

namespace {

// While SDL's box is up, the helper that shows it (a forked child, or
// zenity on Wayland) writes to a null device: its warnings and blank lines
// are not velta's to print. Nothing else runs meanwhile: no thread exists yet.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0) return;
        for (int i = 0; i < 2; ++i) {
            saved_[i] = fcntl(i + 1, F_DUPFD_CLOEXEC, 3);
            if (saved_[i] >= 0) dup2(sink, i + 1);
        }
        close(sink);
    }
    ~QuietOutput() {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i] < 0) continue;
            dup2(saved_[i], i + 1);
            close(saved_[i]);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_[2] = {-1, -1};
};

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (type != MB_YESNO) compat::unsupported("MessageBoxA", "box type " + std::to_string(type) + " (only MB_YESNO)");
    // Without a display there is nothing to ask on. SDL's video is not
    // started for the box: its signal handlers would keep Ctrl-C from ending
    // velta while the box waits.
    if (!compat::videoStarted() && !compat::displayNamed()) return 0;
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
    int shown = 0;
    {
        QuietOutput quiet;
        shown = SDL_ShowMessageBox(&box, &answer);
    }
    // A box that cannot be shown (no dialog helper: SDL shows Wayland's
    // through zenity) answers nothing: the caller asks another way.
    if (shown != 0) {
        compat::report("SDL", std::string("cannot show the message box: ") + SDL_GetError());
        return 0;
    }
    return answer == IDYES ? IDYES : IDNO;
}
