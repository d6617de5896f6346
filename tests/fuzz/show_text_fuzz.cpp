// Show text as velta reads a show file: a text that does not read is refused
// at a line and column inside it (line 0: the whole file); one that reads is
// a consistent show (every name resolved to a declared picture, layer or
// slot, events in time order before the show's end, keys in pairs), and
// built and played through its events it returns each next event's time and
// ends with -1 at its length.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "layers/BlendMode.h"
#include "show/Show.h"
#include "show/ShowLimits.h"
#include "show/ShowReader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "texgen/TextPicture.h"

namespace {

// Every blob builds a 64 x 64 mesh: showing that a few build and play is
// enough, and keeps each run quick.
constexpr size_t kMaxLayersPlayed = 8;

void checkModel(const ShowModel& show) {
    FUZZ_EXPECT(show.lengthMs > 0 && show.lengthMs <= kMaxShowLengthMs);
    FUZZ_EXPECT(show.tempo.bpm == 0 || (show.tempo.bpm >= 1 && show.tempo.bpm <= 999));
    FUZZ_EXPECT(show.tempo.beatsPerBar >= 1 && show.tempo.beatsPerBar <= 64);
    FUZZ_EXPECT(show.pictures.size() <= static_cast<size_t>(kMaxShowPictures));
    FUZZ_EXPECT(show.layers.size() <= static_cast<size_t>(kMaxShowLayers));
    FUZZ_EXPECT(show.events.size() <= static_cast<size_t>(kMaxShowEvents));
    FUZZ_EXPECT(show.slotCount >= 0 && show.slotCount <= kMaxShowSlots);
    for (size_t i = 0; i < show.slots.size(); ++i) {
        FUZZ_EXPECT(show.slots[i].index >= 0 && show.slots[i].index < show.slotCount);
        if (i > 0) FUZZ_EXPECT(show.slots[i].index > show.slots[i - 1].index);
    }
    // A text picture was checked against its bounds as it was read.
    for (const ShowPicture& picture : show.pictures)
        if (picture.file == PictureFile::Text)
            FUZZ_EXPECT(checkTextPicture({picture.text, picture.font, picture.size, picture.weight}).empty());
    for (float channel : show.background) FUZZ_EXPECT(channel >= 0.0f && channel <= 1.0f);
    int32_t previous = -1;
    for (const ShowEvent& event : show.events) {
        FUZZ_EXPECT(event.time > previous && event.time < show.lengthMs);
        previous = event.time;
        for (const ShowAction& action : event.actions) {
            const bool needsLayer = action.kind != ShowAction::Kind::Clear;
            if (needsLayer) FUZZ_EXPECT(action.layer >= 0 && action.layer < static_cast<int32_t>(show.layers.size()));
            if (action.kind == ShowAction::Kind::Texture)
                FUZZ_EXPECT(action.picture >= 0 && action.picture < static_cast<int32_t>(show.pictures.size()));
            if (action.kind == ShowAction::Kind::Blend)
                FUZZ_EXPECT(action.blendMode >= 0 && action.blendMode < blendModeCount());
            if (action.kind == ShowAction::Kind::Morph) FUZZ_EXPECT(action.time >= 1);
            if (action.kind == ShowAction::Kind::Put || action.kind == ShowAction::Kind::Clear)
                FUZZ_EXPECT(action.slot >= 0 && action.slot < show.slotCount);
            if (action.kind == ShowAction::Kind::Track && action.track.kind == ShowTrack::Kind::Keys) {
                FUZZ_EXPECT(!action.track.times.empty() && action.track.times.size() == action.track.values.size());
                FUZZ_EXPECT(std::is_sorted(action.track.times.begin(), action.track.times.end()));
                FUZZ_EXPECT(action.track.curves.empty() || action.track.curves.size() + 1 == action.track.times.size());
            }
            if (action.kind == ShowAction::Kind::Track && action.track.kind == ShowTrack::Kind::Wave)
                FUZZ_EXPECT(action.track.periodMs >= 1.0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto show = std::make_shared<ShowModel>();
    ShowError fault;
    if (!readShow(text, "shows", *show, &fault)) {
        const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;
        FUZZ_EXPECT(fault.line >= 0 && fault.line <= lines && !fault.message.empty());
        FUZZ_EXPECT(fault.line == 0 ? fault.column == 0 : fault.column >= 1);
        FUZZ_EXPECT(formatShowError("x.show", fault).rfind("x.show:", 0) == 0);
        return 0;
    }
    checkModel(*show);
    ShowModel again;
    FUZZ_EXPECT(readShow(text, "shows", again, nullptr) && again.events.size() == show->events.size());
    if (show->layers.size() > kMaxLayersPlayed) return 0;

    Show played(show);
    FUZZ_EXPECT(played.runEvent(-1, nullptr) == 0);  // no event's time: nothing
    int32_t next = played.runEvent(0, nullptr);
    FUZZ_EXPECT(next > 0);
    size_t performed = 1;
    while (next > 0) {
        const int32_t following = played.runEvent(next, nullptr);
        FUZZ_EXPECT(following == -1 ? next == show->lengthMs : following > next);
        next = following;
        ++performed;
    }
    FUZZ_EXPECT(next == -1);
    FUZZ_EXPECT(performed <= show->events.size() + 2);
    return 0;
}
