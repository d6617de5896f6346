#pragma once
// A show as the reader leaves it: everything the show text says, checked and
// resolved (names to indices, times to milliseconds, paths to the show
// file's folder), and nothing built yet. Show.h builds the layers from it;
// the scene makes its pictures from it.
#include <cstdint>
#include <string>
#include <vector>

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
};

struct ShowPicture {
    std::string name;
    PictureFile file = PictureFile::None;
    BuiltinPicture builtin = BuiltinPicture::Gradient;
    std::string path;  // a file's, resolved against the show's folder
    int32_t filter = 1;  // as Texture: 0 nearest, 1 linear
    int32_t wrap = 1;    // as Texture: 1 repeat, 2 clamp to edge
    int32_t line = 0;    // where it was declared, for errors in its file
    int32_t column = 0;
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

// The animated properties; which kind of layer has which is in ShowReader.cpp.
enum class LayerProperty : int32_t { Scale, Rotation, Alpha, X, Y, Volume };

struct ShowTrack {
    enum class Kind : int32_t { Constant, Sine, Keys };
    Kind kind = Kind::Constant;
    float value = 0.0f;  // a constant's
    float amplitude = 0.0f, offset = 0.0f, frequency = 0.0f;  // a sine's
    // Keys as the layer's clock sees them: the reader has already taken the
    // layer's start time off the show times written.
    std::vector<int32_t> times;
    std::vector<float> values;
};

struct ShowAction {
    enum class Kind : int32_t {
        Texture,  // picture
        Rect,     // rect[6]: left, top, width, height, texture width, texture height
        Blend,    // on
        Start,    // time: the layer's clock is 0 at this show time
        YLoop,    // time: the blob's y loop length (0: none); it starts with the layer's clock
        Track,    // property, track
        Put,      // layer into slot
        Clear,    // slot
    };
    Kind kind = Kind::Texture;
    int32_t layer = -1;
    int32_t picture = -1;
    int32_t slot = -1;
    int32_t time = 0;
    bool on = false;
    float rect[6] = {};
    LayerProperty property = LayerProperty::Scale;
    ShowTrack track;
};

struct ShowEvent {
    int32_t time = 0;
    std::vector<ShowAction> actions;  // performed in this order
};

struct ShowModel {
    std::string source;      // the show file's path (or "built-in show"), for errors
    int32_t lengthMs = 0;    // the show ends here
    std::string musicPath;   // resolved; empty for a silent show
    std::string title;       // the show statement's title="...", as its bytes; empty: none
    std::vector<ShowPicture> pictures;  // texture slots 0, 1, ... in this order
    std::vector<ShowLayer> layers;
    std::vector<ShowSlot> slots;        // in draw order
    int32_t slotCount = 0;              // of the stack
    std::vector<ShowEvent> events;      // strictly increasing times, all before lengthMs
    // Every file the show reads (its pictures; not its music), to watch.
    std::vector<std::string> files;
};
