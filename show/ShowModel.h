#pragma once
// A show as the reader leaves it: everything the show text says, checked and
// resolved (names to indices, times to milliseconds, paths to the show
// file's folder), and nothing built yet. Show.h builds the layers from it;
// the scene makes its pictures from it.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/KeyCurve.h"
#include "anim/WaveShape.h"

// The pictures that are part of the program, by the names the text uses.
enum class BuiltinPicture : int32_t {
    Gradient,
    Packed0,
    Packed1,
    Packed2,
    Packed3,
    Vote,
    Love,
    Credits,
};

enum class PictureFile : int32_t {
    None,     // a built-in picture
    Png,      // *.png
    Packed,   // *.vq, a packed picture
    Program,  // *.vtpg or *.vtx, a texture program run at start-up
    Text,     // text="...": a picture of the text (texgen/TextPicture.h)
};

struct ShowPicture {
    std::string name;
    PictureFile file = PictureFile::None;
    BuiltinPicture builtin = BuiltinPicture::Gradient;
    std::string path;  // a file's, resolved against the show's folder
    int32_t filter = 1;  // as Texture: 0 nearest, 1 linear
    int32_t wrap = 1;    // as Texture: 1 repeat, 2 clamp to edge
    // A text picture's: the text as the text faces' bytes, font, size, weight.
    std::string text;
    int32_t font = 0;
    int32_t size = 64;
    int32_t weight = 400;
    int32_t line = 0;    // where it was declared, for errors in its file
    int32_t column = 0;
    std::string showFile;  // the included file it was declared in; empty: the show's own
};

enum class LayerKind : int32_t { Sprite, Blob, Volume };

struct ShowLayer {
    std::string name;
    LayerKind kind = LayerKind::Sprite;
};

struct ShowSlot {
    std::string name;
    int32_t index = 0;  // in the stack; slots are drawn in index order
};

struct ShowTrack {
    enum class Kind : int32_t { Constant, Sine, Keys, Wave };
    Kind kind = Kind::Constant;
    float value = 0.0f;  // a constant's
    float amplitude = 0.0f, offset = 0.0f, frequency = 0.0f;  // a sine's
    // Keys as the layer's clock sees them: the reader has already taken the
    // layer's start time off the show times written.
    std::vector<int32_t> times;
    std::vector<float> values;
    // From each key to the next (one fewer than the keys); empty: all smooth.
    std::vector<KeyCurve> curves;
    // A wave's (with amplitude and offset): its period exact, not rounded.
    WaveShape shape = WaveShape::Sine;
    double periodMs = 0.0;
    double phase = 0.0;
};

struct ShowAction {
    enum class Kind : int32_t {
        Texture,  // picture
        Rect,     // rect[6]: left, top, width, height, texture width, texture height
        Blend,    // blendMode
        Aspect,   // on: the sprite keeps its picture's proportions
        Morph,    // time: the blob's morph period
        Steady,   // on: the blob's shape follows the time alone
        Start,    // time: the layer's clock is 0 at this show time
        YLoop,    // time: the blob's y loop length (0: none); it starts with the layer's clock
        Track,    // property (a row of kLayerProperties, show/LayerProperties.h), track
        Put,      // layer into slot
        Clear,    // slot
    };
    Kind kind = Kind::Texture;
    int32_t layer = -1;
    int32_t picture = -1;
    int32_t slot = -1;
    int32_t time = 0;
    bool on = false;
    int32_t blendMode = 0;  // a BlendMode (layers/BlendMode.h)
    float rect[6] = {};
    int32_t property = 0;
    ShowTrack track;
};

struct ShowEvent {
    int32_t time = 0;
    std::vector<ShowAction> actions;  // performed in this order
};

// A show's tempo: with one, times may be written in beats and bars.
struct ShowTempo {
    double bpm = 0.0;         // beats a minute; 0: none
    int32_t beatsPerBar = 4;
    int32_t offsetMs = 0;     // the music time of beat 0 (bar 1, beat 1)
};

struct ShowModel {
    std::string source;      // the show file's path (or "built-in show"), for errors
    int32_t lengthMs = 0;    // the show ends here
    std::string musicPath;   // resolved; empty for a silent show
    std::string title;       // the show statement's title="...", as its bytes; empty: none
    ShowTempo tempo;
    float background[3] = {1.0f, 1.0f, 1.0f};  // the colour each frame is cleared to
    std::vector<ShowPicture> pictures;  // texture slots 0, 1, ... in this order
    std::vector<ShowLayer> layers;
    std::vector<ShowSlot> slots;        // in draw order
    int32_t slotCount = 0;              // of the stack
    std::vector<ShowEvent> events;      // strictly increasing times, all before lengthMs
    // Every picture file the show reads (not its music), to watch.
    std::vector<std::string> files;
    // The show files it includes, to watch; after a read that failed, those
    // read until the fault.
    std::vector<std::string> includes;
};
