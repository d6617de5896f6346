/*
 * Collects faults on stdout in one variable while the program runs and turns them into an exit
 * code at the end. The guard has to run before any file is opened, and the finishing call must
 * come last, since it closes stdout.
 */
#include "tools/cli/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/cli/ExitCode.h"
#include "tools/cli/Startup.h"

namespace {

// The errno of the first failed write; 0 while none has failed.
int firstFault = 0;

}  // namespace

void guardStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one: the ones below are open.
        const int placeholder = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (placeholder != -1 && placeholder != fd) close(placeholder);
    }
}

void noteStandardOutputFault(int error) {
    // The first reason is kept, as later faults often just follow from it. Zero means no fault
    // here, so an unknown errno is stored as EIO.
    if (firstFault == 0) firstFault = error != 0 ? error : EIO;
}

bool printStandardOutput(std::string_view text) {
    errno = 0;
    if (text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
    noteStandardOutputFault(errno);
    return false;
}

int finishStandardOutput(const ProgramInfo& program, int code) {
    errno = 0;
    if (std::fflush(stdout) != 0) noteStandardOutputFault(errno);
    // The stream's error flag also reveals failed writes that nobody noted; EIO counts only if no
    // reason is known yet.
    if (std::ferror(stdout)) noteStandardOutputFault(EIO);
    errno = 0;
    if (std::fclose(stdout) != 0 && errno != EBADF) noteStandardOutputFault(errno);
    // An earlier failure keeps its own code.
    if (code != kExitDone || firstFault == 0) return code;
    return reportFailure(program, kExitOutputNotWritten,
                         std::string("cannot write standard output: ") + std::strerror(firstFault));
}
