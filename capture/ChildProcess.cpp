#include "capture/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {
constexpr int kPipeBytes = 1 << 20;
}  // namespace

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

ChildProcess::~ChildProcess() { abort(); }

bool ChildProcess::start(const std::vector<std::string>& argv, bool pipeStdin, const std::string& errorLog) {
    const std::string program = findProgram(argv.at(0));
    if (program.empty()) return false;
    int pipeFds[2] = {-1, -1};
    if (pipeStdin && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    // A whole video frame per pipe buffer rather than 64 KiB: far fewer
    // wake-ups on either side (best effort; the system may cap it).
    if (pipeStdin) fcntl(pipeFds[1], F_SETPIPE_SZ, kPipeBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeStdin)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.empty() ? "/dev/null" : errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeStdin) close(pipeFds[0]);
    if (result != 0) {
        if (pipeStdin) close(pipeFds[1]);
        return false;
    }
    stdin_ = pipeStdin ? pipeFds[1] : -1;
    pid_ = pid;
    if (interrupted_) interrupt();
    return true;
}

bool ChildProcess::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(stdin_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ChildProcess::finish() {
    if (stdin_ >= 0) {
        close(stdin_);
        stdin_ = -1;
    }
    const int pid = pid_.exchange(-1);
    if (pid < 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::abort() {
    if (stdin_ >= 0) {
        close(stdin_);
        stdin_ = -1;
    }
    if (const int pid = pid_.exchange(-1); pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void ChildProcess::interrupt() {
    interrupted_ = true;
    if (const int pid = pid_.load(); pid > 0) kill(pid, SIGKILL);
}
