#pragma once
// For tests that open real X windows and press real keys: an X server of the
// test program's own (Xvfb, 1280 x 1024), started on first use and stopped
// when the program ends. Each test case runs as its own process under CTest,
// so cases running side by side never find or focus each other's windows.
// Also the X command-line tools the tests drive: xdotool and xwininfo.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace xtest {

struct Server {
    pid_t pid = -1;
    std::string display;
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the server once and points DISPLAY at it; false when Xvfb cannot run.
inline bool useOwnXServer() {
    static Server server;
    if (!server.display.empty()) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    server.pid = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    server.display = ":" + number;
    setenv("DISPLAY", server.display.c_str(), 1);
    return true;
}

// Runs a shell command; its standard output.
inline std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// The X id of the window titled exactly `title`, or 0 after `timeoutMs`.
inline unsigned long findWindow(const std::string& title, int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::string out = run("xdotool search --name '^" + title + "$' 2>/dev/null");
        if (!out.empty()) return std::strtoul(out.c_str(), nullptr, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return 0;
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

inline int field(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// Where the X server has the window: absolute position and size.
inline Geometry geometry(unsigned long window) {
    std::string info = run("xwininfo -id " + std::to_string(window) + " 2>/dev/null");
    return Geometry{field(info, "Absolute upper-left X:"), field(info, "Absolute upper-left Y:"),
                    field(info, "Width:"), field(info, "Height:")};
}

// A real key press and release (XTEST) on the focused window.
inline void pressKey(const std::string& key) { run("xdotool key " + key); }

// Gives the window the input focus and waits until the server has done it.
inline void focus(unsigned long window) {
    run("timeout 5 xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null");
}

}  // namespace xtest
