/*
 * Forks a child that tries to make an OpenGL context and passes the outcome back over two
 * channels: the result as its exit status, the failure text through a pipe. The parent reads the
 * pipe to its end, reaps the child, then turns status and text into a result and a report of its
 * own, since what the child recorded dies with the child.
 */
#include "compat/GLProbe.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "compat/QuietOutput.h"
#include "compat/Win32Private.h"

namespace {

// In the child: as the first window would, then a context in it.
OpenGLProbe probeHere() {
    if (!compat::ensureVideo()) return OpenGLProbe::NoDisplay;
    compat::requestVisual(compat::VisualAttributes{});
    const auto failed = [](const char* what) {
        // Without words of SDL's, the X error met on the way says why.
        const std::string before = compatLastError();
        // With no SDL text and an earlier "X11: BadAlloc", the reason becomes "cannot make an
        // OpenGL window: BadAlloc".
        std::string reason = std::string(what) + ": " + SDL_GetError();
        if (!*SDL_GetError() && before.rfind("X11: ", 0) == 0) reason += before.substr(5);
        compat::report("GL", reason);
        return OpenGLProbe::NoContext;
    };
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return failed("cannot make an OpenGL window");
    if (!SDL_GL_CreateContext(window)) return failed("cannot make an OpenGL context");
    return OpenGLProbe::Ready;  // the process ends: nothing to take down
}

// A pipe may take only part of the text, so the loop resumes at the first unsent byte. Errors
// other than EINTR drop the rest.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

OpenGLProbe compatProbeOpenGL() {
    int channel[2];
    // Whatever keeps the probe from running, the window itself will tell.
    if (pipe2(channel, O_CLOEXEC) != 0) return OpenGLProbe::Ready;
    // Fork copies unflushed stdio buffers, and the same text could then be printed by both
    // processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return OpenGLProbe::Ready;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives velta
        close(channel[0]);
        OpenGLProbe result;
        {
            compat::QuietOutput quiet;  // the driver's own "libGL error: ..." lines
            result = probeHere();
        }
        writeAll(channel[1], compatLastError());
        // Skips the exit handlers and static destructors inherited from the parent.
        _exit(static_cast<int>(result));
    }
    // While the parent held this write end open, its read loop would never see end of file.
    close(channel[1]);
    std::string reason;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reason.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    OpenGLProbe result = OpenGLProbe::NoContext;
    // Relies on NoContext being the last enumerator: statuses 0 to 2 are results, while 127, say,
    // is reported as a failed exit.
    if (WIFEXITED(status) && WEXITSTATUS(status) <= static_cast<int>(OpenGLProbe::NoContext)) {
        result = static_cast<OpenGLProbe>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        reason = "GL: making an OpenGL context ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                 strsignal(WTERMSIG(status)) + ")";
    } else {
        reason = "GL: making an OpenGL context failed (exit " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    if (result != OpenGLProbe::Ready) {
        // Splits at the first separator only: "GL: cannot make an OpenGL context: reason" gives
        // the source "GL" and keeps the later colon in the message.
        const size_t colon = reason.find(": ");
        if (colon == std::string::npos) compat::report("GL", reason);
        else compat::report(reason.substr(0, colon).c_str(), reason.substr(colon + 2));
    }
    return result;
}
