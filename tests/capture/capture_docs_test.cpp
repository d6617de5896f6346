// The documents follow the table of capture kinds: docs/capture.md's table
// of outputs is the one the rows make, and every capture PATH the README's
// and capture.md's command lines show is one the table accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "capture/CaptureOutput.h"
#include "tests/support/TestPaths.h"

using ::testing::HasSubstr;

namespace {

std::string readDocument(const std::string& name) {
    std::ifstream in(sourceDir() + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CaptureDocs, CaptureMdHoldsTheTableTheRowsMake) {
    const std::string document = readDocument("docs/capture.md");
    ASSERT_FALSE(document.empty());
    EXPECT_THAT(document, HasSubstr(captureOutputsMarkdown()))
        << "docs/capture.md's table of outputs differs from the rows; it should read:\n"
        << captureOutputsMarkdown();
}

TEST(CaptureDocs, EveryShownCapturePathIsAnOutput) {
    // An indented command line: "    velta ... --capture PATH ...".
    const std::regex command(R"(^ {4}velta\b.*--capture ([^ '"]+))");
    for (const char* name : {"README.md", "docs/capture.md"}) {
        SCOPED_TRACE(name);
        std::istringstream lines(readDocument(name));
        std::string line;
        int shown = 0;
        while (std::getline(lines, line)) {
            std::smatch match;
            // The synopsis's PATH stands for any.
            if (!std::regex_search(line, match, command) || match[1] == "PATH") continue;
            ++shown;
            CaptureOutput output;
            std::string error;
            EXPECT_TRUE(classifyCaptureOutput(match[1], output, error)) << line << ": " << error;
        }
        EXPECT_GT(shown, 0) << "no capture command line found";
    }
}
