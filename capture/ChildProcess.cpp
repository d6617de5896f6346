/*
 * Starts a program, feeds its standard input through a pipe and collects what it writes to
 * standard error. launch() sets pid_, stdin_ and errorPipe_, where -1 means there is none. write()
 * and finish() wait in short rounds through waitForChild(), which also drains the error pipe: a
 * child stuck on a full error pipe would stop reading its input. A started child is reaped by
 * finish() or abort(), and the destructor calls abort().
 */
#include "capture/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {
// A whole video frame per pipe buffer rather than 64 KiB: far fewer
// wake-ups on either side (best effort; the system may cap it).
constexpr int kPipeBytes = 1 << 20;
}  // namespace

std::string findProgram(const std::string& name) {
    // A name with a slash is a path already, so PATH is not searched.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty entries are skipped, although a shell would read them as the current directory.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            struct stat info;
            // Folders pass the X_OK test too, hence the check for a regular file.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

ChildProcess::~ChildProcess() { abort(); }

bool ChildProcess::start(const std::vector<std::string>& argv, bool pipeStdin, const std::string& errorLog) {
    return launch(argv, pipeStdin, &errorLog);
}

bool ChildProcess::startKeepingErrors(const std::vector<std::string>& argv, bool pipeStdin) {
    return launch(argv, pipeStdin, nullptr);
}

bool ChildProcess::launch(const std::vector<std::string>& argv, bool pipeStdin, const std::string* errorLog) {
    // at() throws when argv is empty, so the caller must name a program.
    const std::string program = findProgram(argv.at(0));
    if (program.empty()) return false;
    int inFds[2] = {-1, -1};
    int errFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's original descriptors out of the child. If it inherited the
    // writing end of its own input, it would never see that input end.
    if (pipeStdin && pipe2(inFds, O_CLOEXEC) != 0) return false;
    if (pipeStdin) fcntl(inFds[1], F_SETPIPE_SZ, kPipeBytes);
    if (!errorLog && pipe2(errFds, O_CLOEXEC) != 0) {
        if (pipeStdin) {
            close(inFds[0]);
            close(inFds[1]);
        }
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeStdin)
        posix_spawn_file_actions_adddup2(&actions, inFds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!errorLog)
        posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog->empty() ? "/dev/null" : errorLog->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts with the default dispositions of the signals we catch.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A signal ignored here would stay ignored in the child across exec.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    // The pointers lead into argv's strings, which outlive the spawn call; the null pointer ends
    // the list.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copies of these ends. Kept open here, they would hide its exit: the
    // error pipe would not reach its end, and a write to its input would not fail.
    if (pipeStdin) close(inFds[0]);
    if (!errorLog) close(errFds[1]);
    if (result != 0) {
        if (pipeStdin) close(inFds[1]);
        if (!errorLog) close(errFds[0]);
        // posix_spawn returns its error instead of setting errno, and the closes above may have
        // changed errno.
        errno = result;
        return false;
    }
    pid_ = pid;
    // Our ends never block: every wait goes through poll, which asks the
    // stop check between rounds.
    stdin_ = pipeStdin ? inFds[1] : -1;
    if (stdin_ >= 0) fcntl(stdin_, F_SETFL, fcntl(stdin_, F_GETFL) | O_NONBLOCK);
    errorPipe_ = errorLog ? -1 : errFds[0];
    if (errorPipe_ >= 0) fcntl(errorPipe_, F_SETFL, fcntl(errorPipe_, F_GETFL) | O_NONBLOCK);
    errors_.clear();
    return true;
}

void ChildProcess::readErrors() {
    char buffer[4096];
    while (errorPipe_ >= 0) {
        const ssize_t got = read(errorPipe_, buffer, sizeof buffer);
        if (got > 0) {
            // Past the limit, text is read and thrown away so that the child can go on writing.
            // With 100 bytes of room, a read of 4096 keeps the first 100.
            const size_t room = kErrorLimit - std::min(kErrorLimit, errors_.size());
            errors_.append(buffer, std::min(room, static_cast<size_t>(got)));
        } else if (got == 0) {
            closeErrors();
        } else if (errno != EINTR) {
            return;  // EAGAIN: nothing more for now
        }
    }
}

void ChildProcess::waitForChild(bool forWrite, int ms) {
    pollfd fds[2];
    nfds_t count = 0;
    if (forWrite && stdin_ >= 0) fds[count++] = pollfd{stdin_, POLLOUT, 0};
    if (errorPipe_ >= 0) fds[count++] = pollfd{errorPipe_, POLLIN, 0};
    if (count == 0) {
        // With nothing to poll the sleep keeps finish() from spinning.
        usleep(static_cast<useconds_t>(ms) * 1000);
        return;
    }
    // The result is not needed: the callers try their own call again, and readErrors() returns at
    // once if there is nothing to read.
    poll(fds, count, ms);
    readErrors();
}

bool ChildProcess::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Asked before each piece, so a stop also ends a write to a child that keeps up.
        if (stdin_ < 0 || stopRequested()) return false;
        const ssize_t written = ::write(stdin_, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        } else {
            // The pipe is full or a signal came in; after at most 100 ms the stop check has its
            // turn again.
            waitForChild(true, 100);
        }
    }
    return true;
}

bool ChildProcess::finish() {
    // Comes first because a child that reads to the end of its input does not exit before that end
    // arrives.
    closeStdin();
    if (pid_ < 0) return false;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        // An error other than EINTR means there is no child left to wait for; it ends the loop
        // too, and counts as a failure.
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            pid_ = -1;
            readErrors();  // what is left in the pipe
            closeErrors();
            // Only a normal exit with status 0 is a success; death by a signal is not.
            return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (stopRequested()) {
            abort();
            return false;
        }
        waitForChild(false, 20);
    }
}

void ChildProcess::kill() {
    // Copied once so that the value tested is the value signalled: kill() with -1 would reach
    // every process this user may signal.
    const int pid = pid_;
    if (pid > 0) ::kill(pid, SIGKILL);
}

void ChildProcess::abort() {
    // Killed before its pipe is closed: a write blocked on it in another
    // thread fails with EPIPE rather than racing the close.
    kill();
    closeStdin();
    const int pid = pid_;
    if (pid > 0) {
        int status = 0;
        // A signal can interrupt the wait, and giving up then would leave a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    // What the child wrote before it died is still in the pipe and is kept in errors_.
    readErrors();
    closeErrors();
}

void ChildProcess::closeStdin() {
    if (stdin_ >= 0) {
        close(stdin_);
        // Makes a second call do nothing; closing the old number again could hit a descriptor
        // opened since.
        stdin_ = -1;
    }
}

void ChildProcess::closeErrors() {
    if (errorPipe_ >= 0) {
        close(errorPipe_);
        errorPipe_ = -1;
    }
}
