// A picture file that cannot be made is named where it was declared, in the
// show file or the included file that declares it, and a file that is not
// there is named by the path velta looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/SceneBuilder.h"
#include "show/ShowFile.h"
#include "tests/support/TestPaths.h"

namespace {

TEST(ScenePictureErrors, AMissingFileIsNamedAsLookedForWhereItWasDeclared) {
    const std::string dir = makeTempDir("scene_picture_errors");
    std::filesystem::create_directories(dir + "/parts");
    std::ofstream(dir + "/main.show") << "show length=1s\npicture ok builtin=vote\ninclude \"parts/pics.show\"\n";
    std::ofstream(dir + "/parts/pics.show") << "# the pictures\npicture ring file=\"rings/ring.png\"\n";
    ShowModel model;
    std::string error;
    ASSERT_TRUE(loadShowFile(dir + "/main.show", model, &error)) << error;
    ScenePictures pictures;
    ASSERT_FALSE(pictures.build(model));
    EXPECT_EQ(pictures.error, dir + "/parts/pics.show:2:1: picture 'ring': cannot open \"" + dir +
                                  "/parts/rings/ring.png\": No such file or directory");
}

}  // namespace
