#include "signals/Interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "signals/SignalExit.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> recorded{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Copies made before any signal can come: the handler may not allocate.
// Slots are claimed and cleared atomically, so threads may hold files too.
std::array<std::atomic<char*>, 64> held{};
static_assert(std::atomic<char*>::is_always_lock_free);

// The line for each signal, written out ahead.
struct Line {
    int signal = 0;
    std::string text;
};
std::array<Line, 3> lines;

// Where endAtOnce writes its line: stderr as it was when endOnInterrupts()
// was called, for a program may point fd 2 elsewhere meanwhile (velta
// quiets the question box's helper that way).
std::atomic<int> lineOutput{STDERR_FILENO};
static_assert(std::atomic<int>::is_always_lock_free);

void recordInterrupt(int signal) { recorded = signal; }

void endAtOnce(int signal) {
    for (std::atomic<char*>& slot : held)
        if (const char* path = slot.load()) unlink(path);
    for (const Line& line : lines)
        if (line.signal == signal) {
            // Nothing more can be done if stderr is gone.
            [[maybe_unused]] const ssize_t written = write(lineOutput.load(), line.text.data(), line.text.size());
        }
    _exit(exitCodeForSignal(signal));
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    // Blocking calls in libraries carry on after a recorded signal; the
    // program's own waits poll the flag instead of relying on EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void catchInterrupts() { install(recordInterrupt); }

int interruptSignal() { return recorded; }

std::string interruptionText(int signal) {
    const char* name = strsignal(signal);
    return "interrupted by signal " + std::to_string(signal) + " (" + (name ? name : "unknown") + ")";
}

void endOnInterrupts(const char* program) {
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = {kSignals[i], std::string(program) + ": " + interruptionText(kSignals[i]) + "\n"};
    if (lineOutput.load() == STDERR_FILENO) {
        const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (copy >= 0) lineOutput = copy;
    }
    install(endAtOnce);
}

InterruptsDeferred::InterruptsDeferred() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kSignals) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

InterruptsDeferred::~InterruptsDeferred() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void holdTemporary(const std::string& path) {
    char* copy = strdup(path.c_str());
    if (!copy) return;
    for (std::atomic<char*>& slot : held) {
        char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, copy)) return;
    }
    std::free(copy);  // more than the slots: that one stays unheld
}

void releaseTemporary(const std::string& path) {
    for (std::atomic<char*>& slot : held) {
        char* current = slot.load();
        if (current && path == current && slot.compare_exchange_strong(current, nullptr)) {
            std::free(current);
            return;
        }
    }
}
