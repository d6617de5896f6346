// The Yes/No question box over SDL's message box.
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <string>

#include "compat/QuietOutput.h"
#include "compat/Win32Private.h"

namespace {

// SDL shows the box from a process of its own (a fork, or zenity). That
// process must not outlive velta, which a signal ends at once while it asks:
// every process forked while a box is being shown is killed when velta ends
// (killed, not asked: it would carry velta's own signal handlers). Those
// handlers are velta's alone: a fork that kept them would say the line of a
// signal sent to the whole process group (Ctrl-C) a second time, so the
// fork ends by the signal quietly instead.
pid_t askingProcess = 0;  // velta's pid while SDL shows a box; 0 otherwise

void endWithAskingProcess() {
    if (askingProcess == 0) return;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != askingProcess) _exit(1);  // velta ended before the line above
}

class AskingProcess {
public:
    AskingProcess() {
        static const bool registered = pthread_atfork(nullptr, nullptr, endWithAskingProcess) == 0;
        if (registered) askingProcess = getpid();
    }
    ~AskingProcess() { askingProcess = 0; }
    AskingProcess(const AskingProcess&) = delete;
    AskingProcess& operator=(const AskingProcess&) = delete;
};

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (type != MB_YESNO) compat::unsupported("MessageBoxA", "box type " + std::to_string(type) + " (only MB_YESNO)");
    // Without a display there is nothing to ask on. With one, SDL's video is
    // started first, so that velta holds its own connection while the box's
    // comes and goes: an X server left with no client resets, and refuses
    // the window velta opens next. (SDL keeps its signal handlers to itself
    // where the program has set its own, as velta does before asking.)
    if (!compat::ensureVideo()) return 0;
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
        // The helper that shows the box (a forked child, or zenity on
        // Wayland) writes warnings and blank lines that are not velta's to
        // print. Nothing else runs meanwhile: no thread exists yet.
        compat::QuietOutput quiet;
        AskingProcess helperEndsWithVelta;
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
