#pragma once
// A child program started without a shell (arguments passed as they are),
// optionally with a pipe to its standard input.
#include <atomic>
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
    // Writes all bytes to the child's stdin; false when the child went away.
    bool write(const void* data, size_t size);
    // Closes stdin and waits; true when the child exited with status 0.
    bool finish();
    // Kills and reaps the child (on an error path).
    void abort();
    // Kills the child without waiting, from any thread: a write() blocked on
    // a child that stopped reading then fails. Also kills a child started
    // later. finish() or abort() reaps it.
    void interrupt();

private:
    // Atomic for interrupt(); taken (set to -1) before reaping, so a pid the
    // system has handed on is never signalled.
    std::atomic<int> pid_{-1};
    std::atomic<bool> interrupted_{false};
    int stdin_ = -1;
};

// The full path of a program found through PATH, or empty.
std::string findProgram(const std::string& name);
