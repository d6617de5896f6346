// Live reload on a real GL context: a saved change plays, a broken file is
// reported once (printable) and changes nothing, a saved picture is made
// again alone, and the watch survives its folder being replaced.
#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Demo.h"
#include "app/SceneBuilder.h"
#include "app/ShowReload.h"
#include "app/Transport.h"
#include "show/ShowFile.h"
#include "tests/support/GlTest.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path + ".new", std::ios::binary);
    out << text;
    out.close();
    ASSERT_TRUE(out.good()) << path;
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);  // as an editor saves
}

void writePicture(const std::string& path, uint8_t grey) {
    const std::vector<uint8_t> rows(16 * 16 * 4, grey);
    std::string error;
    ASSERT_TRUE(writePng(path + ".new.png", 16, 16, 4, rows.data(), &error)) << error;
    ASSERT_EQ(std::rename((path + ".new.png").c_str(), path.c_str()), 0);
}

// A 2-second show of two PNG pictures, `length` long.
std::string showText(const std::string& length, const std::string& extra = "") {
    return "show length=" + length + "\npicture a file=\"a.png\"\npicture b file=\"b.png\"\n" + extra +
           "slot front\nsprite card\nat 0s\nset card texture=a rect=0,0,16,16\nput card slot=front\n";
}

class ShowReloadTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        dir = makeTempDir("show_reload");
        writePicture(dir + "/a.png", 0x20);
        writePicture(dir + "/b.png", 0x40);
        write(dir + "/s.show", showText("2s"));
    }

    // The scene playing `path`, with the reload watching it.
    void start(const std::string& path) {
        auto model = std::make_shared<ShowModel>();
        std::string error;
        ASSERT_TRUE(loadShowFile(path, *model, &error)) << error;
        demo.showModel = model;
        ASSERT_TRUE(demo.init());
        transport = std::make_unique<Transport>(demo, TransportSettings{}, nullptr);
        reload = std::make_unique<ShowReload>(demo, *transport, path, PictureLimits{},
                                              [this](const std::string& line) { reports.push_back(line); });
    }

    // Polls until `done` or `seconds` have passed.
    template <typename Done>
    bool pollUntil(Done done, int seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            reload->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Polls for a while and tells whether anything was reported meanwhile.
    size_t quietReports() {
        const size_t before = reports.size();
        for (int i = 0; i < 40; ++i) {
            reload->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return reports.size() - before;
    }
    GLuint name(int slot) { return static_cast<GLuint>(demo.texturePool->get(slot)->name); }
    uint32_t firstTexel(int slot) {
        std::vector<uint32_t> texels(16 * 16);
        glBindTexture(GL_TEXTURE_2D, name(slot));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        return texels[0];
    }

    std::string dir;
    Demo demo;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<ShowReload> reload;
    std::vector<std::string> reports;
};

TEST_F(ShowReloadTest, AChangePlaysABrokenFileIsReportedOncePrintableAndAFixClearsIt) {
    // A newline in the show's path, too: it is in every fault's place.
    ASSERT_EQ(mkdir((dir + "/new\nline").c_str(), 0700), 0);
    dir += "/new\nline";
    writePicture(dir + "/a.png", 0x20);
    writePicture(dir + "/b.png", 0x40);
    write(dir + "/s.show", showText("2s"));
    start(dir + "/s.show");
    const GLuint a = name(0), b = name(1);
    write(dir + "/s.show", showText("3s"));
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 3000; }));
    EXPECT_EQ(name(0), a) << "the pictures are the same: no texture made again";
    EXPECT_EQ(name(1), b);
    EXPECT_TRUE(reports.empty());

    // Bytes that would set a terminal's title, in a bad value.
    const std::string broken = showText("3s", "picture c builtin=\x1b]0;PWNED\x07\n");
    write(dir + "/s.show", broken);
    ASSERT_TRUE(pollUntil([&] { return !reports.empty(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find('\x1b'), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find('\n'), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("\\x1b]0;PWNED\\x07"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("/new\\x0aline/s.show:"), std::string::npos) << reports[0];
    EXPECT_EQ(demo.showModel->lengthMs, 3000) << "a fault changes nothing that plays";
    write(dir + "/s.show", broken);
    EXPECT_EQ(quietReports(), 0u) << "the same fault is told once";

    write(dir + "/s.show", showText("4s"));
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 4000; }));
    EXPECT_EQ(reports.back(), "") << "fixed";
}

TEST_F(ShowReloadTest, ASavedPictureIsMadeAgainAloneAndTheOthersKeepTheirTextures) {
    start(dir + "/s.show");
    const GLuint a = name(0);
    EXPECT_EQ(firstTexel(1), 0x40404040u);
    writePicture(dir + "/b.png", 0x90);
    ASSERT_TRUE(pollUntil([&] { return firstTexel(1) == 0x90909090u; }));
    EXPECT_EQ(name(0), a) << "picture a was not saved: its texture stays";
    EXPECT_EQ(firstTexel(0), 0x20202020u);
    EXPECT_EQ(demo.textureBytes(), 2u * 16 * 16 * 4);

    // A picture that cannot be read: reported, and the textures stay.
    write(dir + "/b.png", "not a PNG");
    ASSERT_TRUE(pollUntil([&] { return !reports.empty(); }));
    EXPECT_NE(reports[0].find("s.show:3:1: picture 'b': "), std::string::npos) << reports[0];
    EXPECT_EQ(firstTexel(1), 0x90909090u);
    writePicture(dir + "/b.png", 0x60);
    ASSERT_TRUE(pollUntil([&] { return firstTexel(1) == 0x60606060u; }));
    EXPECT_EQ(reports.back(), "");
}

// Saved again while a slow picture is being made: that work is given up and
// the latest show plays without waiting for it.
TEST_F(ShowReloadTest, ASaveDuringASlowBuildStartsAgainAtOnce) {
    std::string program = "program 4096x4096 layers 2 rgb 1 1 1\nPlasma layer=0 seed=2 smoothness=1\n";
    for (int i = 0; i < 7; ++i)  // 3.5 G value steps: tens of seconds, within the work limit
        program += std::string("SineWarp dst=") + (i % 2 ? "0 src=1" : "1 src=0") +
                   " freqH=3 freqV=3 ampH=0.01 ampV=0.01 phaseH=0.01 phaseV=0.01\n";
    write(dir + "/slow.vtx", program);
    start(dir + "/s.show");
    write(dir + "/s.show", showText("3s", "picture slow file=\"slow.vtx\"\n"));
    reload->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // read, and the picture begun
    reload->poll();
    write(dir + "/s.show", showText("4s"));
    // Well before the picture could be done (seconds, even in the release build).
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 4000; }, 2));
    EXPECT_TRUE(reports.empty()) << reports[0];
}

// The show's folder removed and made again, then replaced by a link; the
// show itself opened through a link: every save is still seen, and the
// fault a missing file caused goes once it is back.
TEST_F(ShowReloadTest, TheWatchIsRenewedWhenItsFolderIsReplaced) {
    ASSERT_EQ(system(("cd '" + dir + "' && mkdir real shows && mv s.show a.png b.png real/ && "
                      "ln -s ../real/s.show shows/s.show && ln -s ../real/a.png shows/a.png && "
                      "ln -s ../real/b.png shows/b.png").c_str()),
              0);
    start(dir + "/shows/s.show");
    write(dir + "/real/s.show", showText("3s"));
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 3000; })) << "a save through a link";

    ASSERT_EQ(system(("cd '" + dir + "' && mv real gone").c_str()), 0);
    ASSERT_TRUE(pollUntil([&] { return !reports.empty(); }));
    EXPECT_NE(reports.back().find("cannot read the show"), std::string::npos) << reports.back();
    ASSERT_EQ(system(("cd '" + dir + "' && mkdir real && cp gone/*.png real/").c_str()), 0);
    write(dir + "/real/s.show", showText("4s"));
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 4000; })) << "a folder made again";
    EXPECT_EQ(reports.back(), "") << "the title follows the file as it is";

    ASSERT_EQ(system(("cd '" + dir + "' && rm -r real && ln -s gone real").c_str()), 0);
    quietReports();
    write(dir + "/gone/s.show", showText("5s"));
    ASSERT_TRUE(pollUntil([&] { return demo.showModel->lengthMs == 5000; })) << "a folder replaced by a link";
}

}  // namespace
