#include "show/ShowReader.h"

#include <cstring>
#include <map>
#include <vector>

#include "show/ShowLimits.h"
#include "show/ShowValues.h"
#include "texgen/SourceLine.h"

namespace {

struct BuiltinName {
    const char* name;
    BuiltinPicture picture;
};
const BuiltinName kBuiltins[] = {
    {"gradient", BuiltinPicture::Gradient}, {"packed0", BuiltinPicture::Packed0},
    {"packed1", BuiltinPicture::Packed1},   {"packed2", BuiltinPicture::Packed2},
    {"packed3", BuiltinPicture::Packed3},   {"vote", BuiltinPicture::Vote},
    {"love", BuiltinPicture::Love},         {"credits", BuiltinPicture::Credits},
};
constexpr const char* kBuiltinList = "gradient, packed0, packed1, packed2, packed3, vote, love or credits";

// Which layer kind has which property: one row per property.
struct PropertyRow {
    const char* name;
    LayerProperty property;
    bool sprite, blob, volume;
};
const PropertyRow kProperties[] = {
    {"scale", LayerProperty::Scale, true, false, false},  {"rotation", LayerProperty::Rotation, true, false, false},
    {"alpha", LayerProperty::Alpha, true, false, false},  {"x", LayerProperty::X, true, true, false},
    {"y", LayerProperty::Y, true, true, false},           {"volume", LayerProperty::Volume, false, false, true},
};

bool kindHas(const PropertyRow& row, LayerKind kind) {
    return kind == LayerKind::Sprite ? row.sprite : kind == LayerKind::Blob ? row.blob : row.volume;
}

const char* kindName(LayerKind kind) {
    return kind == LayerKind::Sprite ? "sprite" : kind == LayerKind::Blob ? "blob" : "volume layer";
}

std::string propertiesOf(LayerKind kind) {
    std::string list;
    for (const PropertyRow& row : kProperties)
        if (kindHas(row, kind)) list += std::string(list.empty() ? "" : ", ") + row.name;
    return list;
}

bool hasSuffix(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

class Reader {
public:
    Reader(const std::string& folder, ShowModel& model) : folder_(folder), model_(model) {}

    bool line(int32_t number, std::string_view text) {
        line_ = number;
        SourceLine words;
        SourceFault fault;
        if (!scanSourceLine(text, words, fault)) return fail(fault.column, fault.message);
        words_ = &words.words;
        lineEnd_ = words.endColumn;
        if (words.words.empty()) return true;
        return statement();
    }

    bool finish() {
        line_ = 0;
        if (!haveShow_) return fail(0, "the show has no statement 'show length=TIME' (it must come first)");
        if (!stackGiven_) model_.slotCount = model_.slots.empty() ? 0 : model_.slots.back().index + 1;
        return true;
    }

    ShowError error;

private:
    using Words = std::vector<SourceWord>;

    bool fail(int32_t column, std::string message) {
        error.line = line_;
        error.column = column;
        error.message = std::move(message);
        return false;
    }

    // Operands after the first `fixed` words, each name=value and each once,
    // from the names allowed; the required ones must be there.
    bool operands(size_t fixed, std::initializer_list<const char*> allowed, std::initializer_list<const char*> required,
                  std::map<std::string, const SourceWord*>& found) {
        const Words& words = *words_;
        const std::string keyword = words[0].name;
        for (size_t i = fixed; i < words.size(); ++i) {
            const SourceWord& word = words[i];
            bool known = false;
            for (const char* name : allowed) known = known || word.name == name;
            if (!known) {
                std::string list;
                for (const char* name : allowed) list += std::string(list.empty() ? "" : ", ") + name + "=";
                return fail(word.column, "unknown operand '" + word.name + "' for " + keyword +
                                             (list.empty() ? " (it takes none)" : " (it takes " + list + ")"));
            }
            if (!word.hasValue) return fail(word.column, keyword + ": " + word.name + " needs a value: " + word.name + "=...");
            if (found.count(word.name)) return fail(word.column, keyword + ": " + word.name + "= is given twice");
            found[word.name] = &word;
        }
        for (const char* name : required)
            if (!found.count(name))
                return fail(endColumn(), keyword + " is missing operand " + name + "=");
        return true;
    }

    // Just after the statement's last word: where a missing part belongs.
    int32_t endColumn() const { return lineEnd_; }

    // The word after the keyword: a name (or a time, for `at`).
    bool subject(std::string& name, const char* what) {
        const Words& words = *words_;
        if (words.size() < 2 || words[1].hasValue)
            return fail(words.size() < 2 ? endColumn() : words[1].column,
                        words[0].name + " needs " + what + " right after it");
        name = words[1].name;
        return true;
    }

    bool declaredName(const std::map<std::string, int32_t>& names, const std::string& name, int32_t column,
                      const char* what) {
        std::string why;
        if (!checkShowName(name, why)) return fail(column, why);
        if (names.count(name)) return fail(column, std::string(what) + " '" + name + "' is already declared");
        return true;
    }

    bool lookup(const std::map<std::string, int32_t>& names, const std::string& name, int32_t column,
                const char* what, int32_t& index) {
        const auto found = names.find(name);
        if (found == names.end()) return fail(column, std::string("no ") + what + " named '" + name + "'");
        index = found->second;
        return true;
    }

    bool time(const SourceWord& word, int32_t& ms) {
        std::string why;
        return parseShowTime(word.value, ms, why) || fail(word.valueColumn, word.name + ": " + why);
    }

    bool number(const SourceWord& word, double& value) {
        std::string why;
        return parseShowNumber(word.value, value, why) || fail(word.valueColumn, word.name + ": " + why);
    }

    std::string resolve(const std::string& path) const {
        if (path.empty() || path[0] == '/' || folder_.empty()) return path;
        return folder_ + "/" + path;
    }

    bool path(const SourceWord& word, std::string& resolved) {
        if (!word.quoted) return fail(word.valueColumn, word.name + " is a quoted path: " + word.name + "=\"...\"");
        if (word.value.empty()) return fail(word.valueColumn, word.name + ": the path is empty");
        if (word.value.size() > kMaxShowPathBytes)
            return fail(word.valueColumn, word.name + ": the path is longer than " + std::to_string(kMaxShowPathBytes) + " bytes");
        resolved = resolve(word.value);
        return true;
    }

    bool statement() {
        const Words& words = *words_;
        const SourceWord& keyword = words[0];
        if (keyword.hasValue) return fail(keyword.column, "a statement starts with its name, not '" + keyword.name + "='");
        const std::string& k = keyword.name;
        if (!haveShow_ && k != "show")
            return fail(keyword.column, "the first statement must be 'show length=TIME'");
        if (k == "show") return show();
        if (k == "at") return at();
        const bool declaration = k == "picture" || k == "stack" || k == "slot" || k == "sprite" || k == "blob" || k == "volume";
        if (declaration && !model_.events.empty())
            return fail(keyword.column, k + " declares: it must come before the first 'at'");
        if (k == "picture") return picture();
        if (k == "stack") return stack();
        if (k == "slot") return slot();
        if (k == "sprite") return layer(LayerKind::Sprite);
        if (k == "blob") return layer(LayerKind::Blob);
        if (k == "volume") return layer(LayerKind::Volume);
        const bool action = k == "set" || k == "keys" || k == "sine" || k == "put" || k == "clear";
        if (!action)
            return fail(keyword.column, "unknown statement '" + k +
                                            "' (show, picture, stack, slot, sprite, blob, volume, at, set, keys, "
                                            "sine, put or clear)");
        if (model_.events.empty()) return fail(keyword.column, k + " happens at a time: put 'at TIME' before it");
        if (actions_ >= kMaxShowActions)
            return fail(keyword.column, "more than " + std::to_string(kMaxShowActions) + " statements in events");
        ++actions_;
        if (k == "set") return set();
        if (k == "keys") return keys();
        if (k == "sine") return sine();
        if (k == "put") return put();
        return clear();
    }

    bool show() {
        if (haveShow_) return fail((*words_)[0].column, "the show statement is given twice");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(1, {"length", "music", "title"}, {"length"}, ops)) return false;
        if (!time(*ops["length"], model_.lengthMs)) return false;
        if (model_.lengthMs == 0) return fail(ops["length"]->valueColumn, "length: a show lasts longer than 0s");
        if (ops.count("music") && !path(*ops["music"], model_.musicPath)) return false;
        if (ops.count("title")) {
            const SourceWord& word = *ops["title"];
            if (!word.quoted) return fail(word.valueColumn, "title is quoted text: title=\"...\"");
            model_.title = word.value;
        }
        haveShow_ = true;
        return true;
    }

    bool picture() {
        std::string name;
        if (!subject(name, "the picture's name")) return false;
        if (!declaredName(pictureNames_, name, (*words_)[1].column, "picture")) return false;
        if (static_cast<int32_t>(model_.pictures.size()) >= kMaxShowPictures)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowPictures) + " pictures");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"builtin", "file", "filter", "wrap"}, {}, ops)) return false;
        ShowPicture picture;
        picture.name = name;
        picture.line = line_;
        picture.column = (*words_)[0].column;
        if (ops.count("builtin") == ops.count("file"))
            return fail(ops.empty() ? endColumn() : (*words_)[2].column,
                        "picture '" + name + "' needs exactly one of builtin=NAME and file=\"PATH\"");
        if (ops.count("builtin")) {
            const SourceWord& word = *ops["builtin"];
            bool known = false;
            for (const BuiltinName& row : kBuiltins)
                if (word.value == row.name) {
                    picture.builtin = row.picture;
                    known = true;
                }
            if (!known) return fail(word.valueColumn, "no built-in picture '" + word.value + "' (" + kBuiltinList + ")");
        } else {
            const SourceWord& word = *ops["file"];
            if (!path(word, picture.path)) return false;
            if (hasSuffix(picture.path, ".png")) picture.file = PictureFile::Png;
            else if (hasSuffix(picture.path, ".vq")) picture.file = PictureFile::Packed;
            else if (hasSuffix(picture.path, ".vtx") || hasSuffix(picture.path, ".vtpg")) picture.file = PictureFile::Program;
            else
                return fail(word.valueColumn, "file: '" + word.value +
                                                  "' is none of the picture files (.png, .vq packed picture, "
                                                  ".vtx or .vtpg texture program)");
            model_.files.push_back(picture.path);
        }
        if (ops.count("filter")) {
            const SourceWord& word = *ops["filter"];
            if (word.value != "nearest" && word.value != "linear")
                return fail(word.valueColumn, "filter: '" + word.value + "' is neither nearest nor linear");
            picture.filter = word.value == "nearest" ? 0 : 1;
        }
        if (ops.count("wrap")) {
            const SourceWord& word = *ops["wrap"];
            if (word.value != "repeat" && word.value != "clamp")
                return fail(word.valueColumn, "wrap: '" + word.value + "' is neither repeat nor clamp");
            picture.wrap = word.value == "repeat" ? 1 : 2;
        }
        pictureNames_[name] = static_cast<int32_t>(model_.pictures.size());
        model_.pictures.push_back(std::move(picture));
        return true;
    }

    bool stack() {
        const SourceWord& keyword = (*words_)[0];
        if (stackGiven_) return fail(keyword.column, "the stack statement is given twice");
        if (!model_.slots.empty()) return fail(keyword.column, "stack must come before the first slot");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(1, {"slots"}, {"slots"}, ops)) return false;
        double count = 0;
        if (!number(*ops["slots"], count)) return false;
        if (count != static_cast<int32_t>(count) || count < 1 || count > kMaxShowSlots)
            return fail(ops["slots"]->valueColumn, "slots: a whole number from 1 to " + std::to_string(kMaxShowSlots));
        model_.slotCount = static_cast<int32_t>(count);
        stackGiven_ = true;
        return true;
    }

    bool slot() {
        std::string name;
        if (!subject(name, "the slot's name")) return false;
        if (!declaredName(slotNames_, name, (*words_)[1].column, "slot")) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"index"}, {}, ops)) return false;
        const int32_t next = model_.slots.empty() ? 0 : model_.slots.back().index + 1;
        int32_t index = next;
        const int32_t limit = stackGiven_ ? model_.slotCount : kMaxShowSlots;
        if (ops.count("index")) {
            double value = 0;
            if (!number(*ops["index"], value)) return false;
            if (value != static_cast<int32_t>(value) || value < next)
                return fail(ops["index"]->valueColumn, "index: slots are declared in draw order; this one must be a whole "
                                                       "number from " + std::to_string(next));
            if (value >= limit)
                return fail(ops["index"]->valueColumn, "index: the stack has " + std::to_string(limit) + " slots, 0 to " +
                                                           std::to_string(limit - 1));
            index = static_cast<int32_t>(value);
        } else if (next >= limit) {
            return fail((*words_)[1].column, "the stack has only " + std::to_string(limit) + " slots");
        }
        slotNames_[name] = static_cast<int32_t>(model_.slots.size());
        model_.slots.push_back({name, index});
        return true;
    }

    bool layer(LayerKind kind) {
        std::string name;
        if (!subject(name, "the layer's name")) return false;
        if (!declaredName(layerNames_, name, (*words_)[1].column, "layer")) return false;
        if (static_cast<int32_t>(model_.layers.size()) >= kMaxShowLayers)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowLayers) + " layers");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, {}, ops)) return false;
        layerNames_[name] = static_cast<int32_t>(model_.layers.size());
        model_.layers.push_back({name, kind});
        layerStart_.push_back(0);
        layerYLoop_.push_back(false);
        return true;
    }

    bool at() {
        const Words& words = *words_;
        if (words.size() < 2 || words[1].hasValue)
            return fail(words.size() < 2 ? endColumn() : words[1].column, "at needs a time right after it: at 10.2s");
        if (words.size() > 2) return fail(words[2].column, "at takes only a time; its statements follow on their own lines");
        SourceWord word = words[1];
        word.value = word.name;
        word.valueColumn = word.column;
        word.name = "at";
        int32_t ms = 0;
        if (!time(word, ms)) return false;
        if (ms >= model_.lengthMs)
            return fail(word.column, "at " + formatShowTime(ms) + " is not before the show's end (" +
                                         formatShowTime(model_.lengthMs) + ")");
        if (!model_.events.empty() && ms <= model_.events.back().time)
            return fail(word.column, "at " + formatShowTime(ms) + " comes after at " +
                                         formatShowTime(model_.events.back().time) + ": events go in time order, each once");
        if (static_cast<int32_t>(model_.events.size()) >= kMaxShowEvents)
            return fail(words[0].column, "more than " + std::to_string(kMaxShowEvents) + " events");
        model_.events.push_back({ms, {}});
        return true;
    }

    ShowAction& add(ShowAction::Kind kind, int32_t layer) {
        ShowAction action;
        action.kind = kind;
        action.layer = layer;
        model_.events.back().actions.push_back(std::move(action));
        return model_.events.back().actions.back();
    }

    bool layerSubject(int32_t& layer) {
        std::string name;
        return subject(name, "a layer's name") && lookup(layerNames_, name, (*words_)[1].column, "layer", layer);
    }

    bool set() {
        int32_t layer = -1;
        if (!layerSubject(layer)) return false;
        const LayerKind kind = model_.layers[layer].kind;
        const std::string& name = model_.layers[layer].name;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"texture", "rect", "units", "blend", "start", "yloop", "scale", "rotation", "alpha", "x", "y",
                          "volume"},
                      {}, ops))
            return false;
        if (ops.empty()) return fail(endColumn(), "set " + name + " sets nothing");
        auto only = [&](const char* operand, bool allowed) {
            return allowed || fail(ops[operand]->column, std::string(kindName(kind)) + " '" + name + "' has no " + operand);
        };
        // Performed in this order, whatever the order written: the clock
        // before the loop that starts with it.
        if (ops.count("texture")) {
            if (!only("texture", kind != LayerKind::Volume)) return false;
            int32_t picture = -1;
            if (!lookup(pictureNames_, ops["texture"]->value, ops["texture"]->valueColumn, "picture", picture)) return false;
            add(ShowAction::Kind::Texture, layer).picture = picture;
        }
        if (ops.count("units") && !ops.count("rect")) return fail(ops["units"]->column, "units= goes with rect=");
        if (ops.count("rect") && !rect(layer, kind, *ops["rect"], ops.count("units") ? ops["units"] : nullptr)) return false;
        if (ops.count("blend")) {
            if (!only("blend", kind == LayerKind::Sprite)) return false;
            const SourceWord& word = *ops["blend"];
            if (word.value != "on" && word.value != "off")
                return fail(word.valueColumn, "blend: '" + word.value + "' is neither on nor off");
            add(ShowAction::Kind::Blend, layer).on = word.value == "on";
        }
        if (ops.count("start")) {
            int32_t ms = 0;
            if (!time(*ops["start"], ms)) return false;
            add(ShowAction::Kind::Start, layer).time = ms;
            layerStart_[layer] = ms;
        }
        if (ops.count("yloop")) {
            if (!only("yloop", kind == LayerKind::Blob)) return false;
            int32_t ms = 0;
            if (!time(*ops["yloop"], ms)) return false;
            add(ShowAction::Kind::YLoop, layer).time = ms;
            layerYLoop_[layer] = ms != 0;
            yLoopStart_[layer] = layerStart_[layer];
        }
        for (const PropertyRow& row : kProperties) {
            if (!ops.count(row.name)) continue;
            if (!only(row.name, kindHas(row, kind))) return false;
            double value = 0;
            if (!number(*ops[row.name], value)) return false;
            ShowAction& action = add(ShowAction::Kind::Track, layer);
            action.property = row.property;
            action.track.kind = ShowTrack::Kind::Constant;
            action.track.value = static_cast<float>(value);
        }
        return true;
    }

    bool rect(int32_t layer, LayerKind kind, const SourceWord& word, const SourceWord* units) {
        if (kind != LayerKind::Sprite)
            return fail(word.column, std::string(kindName(kind)) + " '" + model_.layers[layer].name + "' has no rect");
        float values[6] = {0, 0, 0, 0, 128, 128};
        size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t comma = word.value.find(',', start);
            if ((i < 3) != (comma != std::string::npos))
                return fail(word.valueColumn, "rect: four numbers LEFT,TOP,WIDTH,HEIGHT, e.g. rect=0,0,128,128");
            double value = 0;
            std::string why;
            const std::string part = word.value.substr(start, i < 3 ? comma - start : std::string::npos);
            if (!parseShowNumber(part, value, why))
                return fail(word.valueColumn + static_cast<int32_t>(start), "rect: " + why);
            values[i] = static_cast<float>(value);
            start = comma + 1;
        }
        if (units) {
            double width = 0, height = 0;
            std::string why;
            if (!parseShowSize(units->value, width, height, why)) return fail(units->valueColumn, "units: " + why);
            values[4] = static_cast<float>(width);
            values[5] = static_cast<float>(height);
        }
        ShowAction& action = add(ShowAction::Kind::Rect, layer);
        for (int i = 0; i < 6; ++i) action.rect[i] = values[i];
        return true;
    }

    // "LAYER.PROPERTY" after keys or sine.
    bool trackSubject(int32_t& layer, LayerProperty& property) {
        std::string text;
        if (!subject(text, "LAYER.PROPERTY")) return false;
        const int32_t column = (*words_)[1].column;
        const size_t dot = text.find('.');
        if (dot == std::string::npos)
            return fail(column, (*words_)[0].name + " needs LAYER.PROPERTY, e.g. title.alpha");
        if (!lookup(layerNames_, text.substr(0, dot), column, "layer", layer)) return false;
        const std::string name = text.substr(dot + 1);
        const LayerKind kind = model_.layers[layer].kind;
        for (const PropertyRow& row : kProperties)
            if (name == row.name && kindHas(row, kind)) {
                property = row.property;
                return true;
            }
        return fail(column + static_cast<int32_t>(dot) + 1, std::string(kindName(kind)) + " '" + text.substr(0, dot) +
                                                                 "' has no property '" + name + "' (it has " +
                                                                 propertiesOf(kind) + ")");
    }

    bool keys() {
        int32_t layer = -1;
        LayerProperty property{};
        if (!trackSubject(layer, property)) return false;
        const Words& words = *words_;
        if (words.size() < 3) return fail(endColumn(), "keys needs at least one key TIME=VALUE, e.g. 2s=0.5");
        if (words.size() - 2 > static_cast<size_t>(kMaxShowKeys))
            return fail(words[2].column, "more than " + std::to_string(kMaxShowKeys) + " keys in one track");
        if (keysTotal_ + static_cast<int64_t>(words.size() - 2) > kMaxShowKeysTotal)
            return fail(words[2].column, "more than " + std::to_string(kMaxShowKeysTotal) + " keys in the show");
        keysTotal_ += static_cast<int64_t>(words.size() - 2);
        // A blob's y on a loop is read within its first period, which starts
        // with the layer's clock: its keys keep the show times written.
        const bool looped = property == LayerProperty::Y && layerYLoop_[layer];
        const int32_t shift = looped ? layerStart_[layer] - yLoopStart_[layer] : layerStart_[layer];
        ShowTrack track;
        track.kind = ShowTrack::Kind::Keys;
        track.times.reserve(words.size() - 2);
        track.values.reserve(words.size() - 2);
        int32_t previous = 0;
        for (size_t i = 2; i < words.size(); ++i) {
            const SourceWord& word = words[i];
            if (!word.hasValue) return fail(word.column, "a key is TIME=VALUE, e.g. 2s=0.5");
            SourceWord when = word;
            when.value = word.name;
            when.valueColumn = word.column;
            when.name = "key";
            int32_t ms = 0;
            double value = 0;
            if (!time(when, ms)) return false;
            if (i > 2 && ms < previous)
                return fail(word.column, "key at " + formatShowTime(ms) + " comes before the key at " +
                                             formatShowTime(previous) + ": keys go in time order");
            previous = ms;
            if (!number(word, value)) return false;
            track.times.push_back(ms - shift);
            track.values.push_back(static_cast<float>(value));
        }
        ShowAction& action = add(ShowAction::Kind::Track, layer);
        action.property = property;
        action.track = std::move(track);
        return true;
    }

    bool sine() {
        int32_t layer = -1;
        LayerProperty property{};
        if (!trackSubject(layer, property)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"amplitude", "offset", "frequency"}, {"amplitude", "offset", "frequency"}, ops)) return false;
        double amplitude = 0, offset = 0, frequency = 0;
        if (!number(*ops["amplitude"], amplitude) || !number(*ops["offset"], offset) ||
            !number(*ops["frequency"], frequency))
            return false;
        ShowAction& action = add(ShowAction::Kind::Track, layer);
        action.property = property;
        action.track.kind = ShowTrack::Kind::Sine;
        action.track.amplitude = static_cast<float>(amplitude);
        action.track.offset = static_cast<float>(offset);
        action.track.frequency = static_cast<float>(frequency);
        return true;
    }

    bool put() {
        int32_t layer = -1;
        if (!layerSubject(layer)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"slot"}, {"slot"}, ops)) return false;
        int32_t slot = -1;
        if (!lookup(slotNames_, ops["slot"]->value, ops["slot"]->valueColumn, "slot", slot)) return false;
        add(ShowAction::Kind::Put, layer).slot = model_.slots[slot].index;
        return true;
    }

    bool clear() {
        std::string name;
        if (!subject(name, "a slot's name")) return false;
        int32_t slot = -1;
        if (!lookup(slotNames_, name, (*words_)[1].column, "slot", slot)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, {}, ops)) return false;
        add(ShowAction::Kind::Clear, -1).slot = model_.slots[slot].index;
        return true;
    }

    std::string folder_;
    ShowModel& model_;
    int32_t line_ = 0;
    const Words* words_ = nullptr;
    int32_t lineEnd_ = 1;
    bool haveShow_ = false;
    bool stackGiven_ = false;
    int32_t actions_ = 0;
    int64_t keysTotal_ = 0;
    std::map<std::string, int32_t> pictureNames_, layerNames_, slotNames_;
    // As the events so far leave each layer: its clock's start and its y
    // loop, for converting the show times of keys.
    std::vector<int32_t> layerStart_;
    std::vector<bool> layerYLoop_;
    std::map<int32_t, int32_t> yLoopStart_;
};

}  // namespace

bool readShow(std::string_view text, const std::string& folder, ShowModel& model, ShowError* error) {
    model = ShowModel{};
    Reader reader(folder, model);
    auto failed = [&] {
        if (error) *error = reader.error;
        return false;
    };
    if (text.size() > kMaxShowTextBytes) {
        reader.error = {0, 0, "longer than " + std::to_string(kMaxShowTextBytes >> 20) + " MiB"};
        return failed();
    }
    int32_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!reader.line(++number, text.substr(start, end - start))) return failed();
        start = end + 1;
    }
    if (!reader.finish()) return failed();
    return true;
}

std::string formatShowError(const std::string& name, const ShowError& error) {
    if (error.line == 0) return name + ": " + error.message;
    return name + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message;
}
