#pragma once
// SIGINT, SIGTERM and SIGHUP, the signals that end every velta program with
// 128 + N and one line. Two ways to answer them:
//
// - catchInterrupts(): the signal is only recorded; the program's waits poll
//   interruptSignal() and it ends itself, cleaning up as it goes (the
//   capture, whose threads and child must be stopped in order).
// - endOnInterrupts(): the program ends inside the handler: every temporary
//   held with holdTemporary() is removed, the line is written and the process
//   exits at once, wherever it was (the tools, whose long runs and blocking
//   opens and reads have nothing else to stop).
//
// The handler only unlinks, writes and exits: all async-signal-safe.
#include <signal.h>

#include <string>

// Records the signal; waits ask interruptSignal().
void catchInterrupts();
// The signal that asked the program to stop; 0 while none has.
int interruptSignal();

// Ends the program on the signal: removes the held temporaries, prints
// "PROGRAM: interrupted by signal N (NAME)" (on stderr as it is now, even if
// fd 2 is pointed elsewhere later) and exits with 128 + N.
// `program` must live as long as the process.
void endOnInterrupts(const char* program);

// "interrupted by signal 2 (Interrupt)"
std::string interruptionText(int signal);

// The three signals blocked in this thread while it lives: a temporary is
// created and held, or renamed and released, as one step that a signal
// cannot split.
class InterruptsDeferred {
public:
    InterruptsDeferred();
    ~InterruptsDeferred();
    InterruptsDeferred(const InterruptsDeferred&) = delete;
    InterruptsDeferred& operator=(const InterruptsDeferred&) = delete;

private:
    sigset_t previous_;
};

// A file written under a temporary name, removed by endOnInterrupts' handler
// until it is released. Call both while InterruptsDeferred.
void holdTemporary(const std::string& path);
void releaseTemporary(const std::string& path);
