// The velta executable: options, then the show (or its capture).
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/BuiltinShow.h"
#include "app/Capture.h"
#include "app/CommandLine.h"
#include "show/ShowFile.h"
#include "show/ShowLanguage.h"
#include "signals/Interrupts.h"
#include "tools/cli/StandardOutput.h"
#include "tools/cli/Startup.h"

namespace {

// --print-show: the text, every byte of it written, flushed and closed.
int printShow() {
    printStandardOutput(builtinShowText());
    return finishStandardOutput(kVeltaProgram, kExitDone);
}

int printLanguage() {
    printStandardOutput(formatShowLanguage());
    return finishStandardOutput(kVeltaProgram, kExitDone);
}

// The show to play: the file named, or the built-in one.
std::shared_ptr<const ShowModel> loadShow(const std::string& path, std::string& failure) {
    if (path.empty()) return builtinShowModel(&failure);
    auto show = std::make_shared<ShowModel>();
    if (!loadShowFile(path, *show, &failure)) return nullptr;
    return show;
}

}  // namespace

int main(int argc, char** argv) {
    guardStandardStreams();
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) return usageError(kVeltaProgram, commandLine.error);
    if (commandLine.help) return finishStandardOutput(kVeltaProgram, printHelp(kVeltaProgram));
    if (commandLine.version) return finishStandardOutput(kVeltaProgram, printVersion(kVeltaProgram));
    if (commandLine.printShow) return printShow();
    if (commandLine.printLanguage) return printLanguage();
    if (commandLine.exportWeb) {
        std::string failure;
        const int code = runWebExport(commandLine.webExport, failure);
        if (!failure.empty()) reportFailure(kVeltaProgram, code, failure);
        return code;
    }
    std::string failure;
    const std::shared_ptr<const ShowModel> show = loadShow(commandLine.showPath, failure);
    if (!show) return reportFailure(kVeltaProgram, kExitFailure, failure);
    if (!useShow(commandLine, show, failure)) return usageError(kVeltaProgram, failure);
    int code = commandLine.capture ? runCapture(commandLine.captureSettings, failure, commandLine.run)
                                   : runApplication(commandLine.run, failure);
    // The live show closed its window on SIGINT, SIGTERM or SIGHUP (the
    // capture says so itself): the signal is the reason it ended.
    if (const int signal = interruptSignal(); signal != 0 && !commandLine.capture) {
        code = exitCodeForSignal(signal);
        failure = interruptionText(signal);
    }
    if (!failure.empty()) reportFailure(kVeltaProgram, code, failure);
    return code;
}
