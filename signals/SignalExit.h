#pragma once
// The exit code of a program that a signal ended, as a shell reports it
// (130 for SIGINT): one of the programs' shared exit codes
// (tools/cli/ExitCode.h), here so that the signal handlers below every
// other floor can use it.
constexpr int kSignalExitBase = 128;

constexpr int exitCodeForSignal(int signal) { return kSignalExitBase + signal; }
