#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {

struct Case {
    std::vector<const char*> args;
    ScreenChoice screen;
    bool help;
    bool version;
    bool bad;
};

TEST(CommandLine, OptionsTable) {
    const Case cases[] = {
        {{}, ScreenChoice::Ask, false, false, false},
        {{"--windowed"}, ScreenChoice::Windowed, false, false, false},
        {{"--fullscreen"}, ScreenChoice::FullScreen, false, false, false},
        {{"--windowed", "--windowed"}, ScreenChoice::Windowed, false, false, false},
        {{"-h"}, ScreenChoice::Ask, true, false, false},
        {{"--help"}, ScreenChoice::Ask, true, false, false},
        {{"--version"}, ScreenChoice::Ask, false, true, false},
        {{"--windowed", "--fullscreen"}, ScreenChoice::Ask, false, false, true},
        {{"--bogus"}, ScreenChoice::Ask, false, false, true},
        {{"-x"}, ScreenChoice::Ask, false, false, true},
        {{"windowed"}, ScreenChoice::Ask, false, false, true},
        {{""}, ScreenChoice::Ask, false, false, true},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"velta"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) continue;
        EXPECT_EQ(parsed.run.screen, c.screen) << shown;
        EXPECT_EQ(parsed.help, c.help) << shown;
        EXPECT_EQ(parsed.version, c.version) << shown;
    }
}

TEST(CommandLine, TheErrorNamesTheOffendingArgument) {
    const char* argv[] = {"velta", "--windowed", "--frobnicate"};
    EXPECT_NE(parseCommandLine(3, argv).error.find("--frobnicate"), std::string::npos);
}

TEST(CommandLine, HelpListsEveryOption) {
    for (const char* option : {"--windowed", "--fullscreen", "--help", "--version"}) {
        EXPECT_NE(std::string(kHelpText).find(option), std::string::npos) << option;
        EXPECT_NE(std::string(kUsage).find(option), std::string::npos) << option;
    }
}

}  // namespace
