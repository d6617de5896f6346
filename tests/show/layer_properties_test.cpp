// Each property drives its own track of the layer, and every layer of a
// show, each time the show is built, starts from the table's values: what
// one layer was set to never shows on another or on the next build.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "anim/TrackRef.h"
#include "show/LayerKinds.h"
#include "show/LayerProperties.h"
#include "show/Show.h"
#include "show/ShowReader.h"

namespace {

// Two layers of each kind; at 1s every property of the first of each kind
// is set to a value of its own (1000 + its row).
std::string twoOfEachKind() {
    std::string text = "show length=3s\n";
    for (size_t k = 0; k < kLayerKindCount; ++k)
        text += std::string(kLayerKinds[k].statement) + " first" + std::to_string(k) + "\n" +
                kLayerKinds[k].statement + " second" + std::to_string(k) + "\n";
    text += "at 1s\n";
    for (size_t k = 0; k < kLayerKindCount; ++k) {
        std::string set = "set first" + std::to_string(k);
        for (size_t i = 0; i < kLayerPropertyCount; ++i)
            if (kLayerProperties[i].kinds & kindBit(kLayerKinds[k].kind))
                set += std::string(" ") + kLayerProperties[i].name + "=" + std::to_string(1000 + i);
        text += set + "\n";
    }
    return text;
}

TEST(LayerProperties, EachDrivesItsOwnTrackAndEveryLayerStartsFromTheTable) {
    auto model = std::make_shared<ShowModel>();
    ShowError error;
    ASSERT_TRUE(readShow(twoOfEachKind(), "", *model, &error)) << error.message;
    for (int build = 0; build < 2; ++build) {
        Show show(model);
        ASSERT_EQ(show.runEvent(0, nullptr), 1000);
        ASSERT_EQ(show.runEvent(1000, nullptr), 3000);
        for (size_t k = 0; k < kLayerKindCount; ++k)
            for (size_t i = 0; i < kLayerPropertyCount; ++i) {
                const LayerPropertyRow& row = kLayerProperties[i];
                if (!(row.kinds & kindBit(kLayerKinds[k].kind))) continue;
                SCOPED_TRACE(std::string(kLayerKinds[k].statement) + "." + row.name);
                Layer* first = show.layer("first" + std::to_string(k));
                Layer* second = show.layer("second" + std::to_string(k));
                ASSERT_TRUE(first && second);
                EXPECT_EQ(row.track(*first)->valueAt(0), static_cast<float>(1000 + i));
                EXPECT_EQ(row.track(*second)->valueAt(0), row.initial);
            }
    }
}

}  // namespace
