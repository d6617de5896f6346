#pragma once
// A child program started without a shell (arguments passed as they are),
// optionally with a pipe to its standard input. Every wait for the child
// (a full pipe, its exit) asks a stop check a few times a second, so a
// signal that ends velta is never stuck behind a child that stopped reading.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] found through PATH. Its stdout goes to /dev/null and its
    // stderr to `errorLog` (a file path; empty: /dev/null).
    bool start(const std::vector<std::string>& argv, bool pipeStdin, const std::string& errorLog);
    // As start(), with stderr kept in memory (its first kErrorLimit bytes)
    // for errorOutput(): it still arrives when the disk is full.
    bool startKeepingErrors(const std::vector<std::string>& argv, bool pipeStdin);
    static constexpr size_t kErrorLimit = 16384;

    // Asked while waiting; true ends the wait, killing the child.
    void setStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }
    // Writes all bytes to the child's stdin; false when the child went away
    // or the stop check said so.
    bool write(const void* data, size_t size);
    // Closes stdin and waits; true when the child exited with status 0.
    bool finish();
    // Kills (SIGKILL) and reaps the child (on an error path).
    void abort();
    // Only sends SIGKILL, from any thread: a write blocked on the child fails
    // at once. abort() or finish() still reaps it.
    void kill();
    // What the child wrote to stderr, with startKeepingErrors.
    const std::string& errorOutput() const { return errors_; }

private:
    bool launch(const std::vector<std::string>& argv, bool pipeStdin, const std::string* errorLog);
    bool stopRequested() const { return stop_ && stop_(); }
    // Waits up to `ms` for room in the stdin pipe, reading stderr meanwhile.
    void waitForChild(bool forWrite, int ms);
    void readErrors();
    void closeStdin();
    void closeErrors();

    std::atomic<int> pid_{-1};
    int stdin_ = -1;
    int errorPipe_ = -1;
    std::string errors_;
    std::function<bool()> stop_;
};

// The full path of a program found through PATH, or empty.
std::string findProgram(const std::string& name);
