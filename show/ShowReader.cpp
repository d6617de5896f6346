/*
 * Reads the text form of a show into a ShowModel, line by line, and stops at the first error with
 * its file, line and column. A line is split into words, its first word is looked up in the
 * statement table, its place is checked, and the row's handler then either adds a declaration to
 * the model or an action to the current at block. Events wait with unrounded times, in the show's
 * list or in a pattern that play copies from, until finish() sorts, rounds and stores them. The
 * show statement comes first because its tempo gives later times their meaning. Handlers share the
 * current words, file and line, so an include saves and restores these around the file it reads.
 */
#include "show/ShowReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "layers/BlendMode.h"
#include "anim/KeyCurve.h"
#include "anim/WaveShape.h"
#include "show/LayerKinds.h"
#include "show/LayerProperties.h"
#include "show/ShowLimits.h"
#include "show/ShowTempo.h"
#include "show/ShowValues.h"
#include "texgen/SourceLine.h"
#include "texgen/TextBytes.h"
#include "texgen/TextPicture.h"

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
// Shown in the error for an unknown builtin= name. It is kept by hand, so a row added to kBuiltins
// has to be added here too.
constexpr const char* kBuiltinList = "gradient, packed0, packed1, packed2, packed3, vote, love or credits";

// Ignores the case of the text but not of the suffix, which must be passed in lower case: "A.PNG"
// matches ".png", while a suffix written ".PNG" would match nothing.
bool hasSuffix(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // UTF-8 path can contain.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

// "shows/a.show" gives "shows", "/a.show" gives "/", and "a.show" gives an empty string, which
// resolve() takes as no folder to put in front.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A time before it is placed: milliseconds and beats, added up as written
// and rounded once, when the show is put in time order. `offset`: the
// tempo's offset belongs to it (a show time written in beats, or a pattern
// placed at one).
struct Stamp {
    int64_t ms = 0;
    double beats = 0.0;
    bool offset = false;
};

// Adds milliseconds to milliseconds and beats to beats, so nothing is rounded on the way. The
// offset flag is or-ed rather than counted: however many plays a time passes through, the tempo's
// offset is added to it once, in exact().
Stamp shifted(const Stamp& time, const Stamp& by) { return {time.ms + by.ms, time.beats + by.beats, by.offset || time.offset}; }

// Where a statement was written: a file (0 the show's own) and its place.
struct Origin {
    int32_t file = 0;
    int32_t line = 0;
    int32_t column = 0;
};

// A statement in an at block as read, before its times are known. The same pattern can be placed
// at several times, so the times stay here as Stamps and reach `action` as whole milliseconds in
// place().
struct PendingAction {
    ShowAction action;
    Stamp start;              // Start's
    std::vector<Stamp> keys;  // Keys' times, in the order written
};

// One at block. Blocks at the same time stay separate here, and place() merges them into one event
// of the model.
struct PendingEvent {
    Stamp time;
    Origin at;          // its `at`
    // Each play overwrites the origin left by an inner one, which is how the outermost remains. An
    // error about a time past the show's end is reported here, since that is the line to change.
    Origin play;        // the outermost play that placed it (line 0: none)
    std::string pattern;
    std::vector<PendingAction> actions;
};

struct Pattern {
    // Already flat: a play inside the pattern copies the other pattern's events in at once, so
    // playing this one never has to follow further plays.
    std::vector<PendingEvent> events;  // relative times
    // Totals over the pattern, including what its own plays copied in. play() multiplies them by
    // its count to check the limits before copying. `actions` counts statements, so a set that
    // yields several ShowActions is one.
    int64_t actions = 0, keys = 0;
    bool closed = false;
};

// The text is already resolved when it is stored, so it never names another constant. The origin
// is for the message about a second declaration.
struct Constant {
    std::string text;
    Origin origin;
};

struct IncludedFile {
    std::string path;
    // The includes that led to the file, outermost first, each as the including file's path and
    // the line of its include statement. The show's own text has an empty path.
    std::vector<std::pair<std::string, int32_t>> includedFrom;
};

class Reader;

// Where a statement may stand.
enum class Place { Head, Declaration, Event, Anywhere };

// The reader's statements: one row each, in the order they are listed.
struct StatementRow {
    std::string name;
    Place place;
    std::vector<std::string> operands;  // its name=value operands
    // Null for the layer kinds, which share layer() instead. statement() must therefore test
    // layerKind before it calls through this pointer.
    bool (Reader::*read)();
    int32_t layerKind;  // the LayerKind it declares, or -1
};

class Reader {
public:
    // Built at first use and not changed afterwards, so the row pointers that findStatement()
    // hands out stay valid. The order of the rows is the order in which the unknown statement
    // error and showStatements() list them.
    static const std::vector<StatementRow>& rows() {
        static const std::vector<StatementRow> table = [] {
            // The operands of set that are not plain properties. The property names are appended
            // from kLayerProperties, so a property added to that table becomes an operand of set
            // without a change here.
            std::vector<std::string> setOperands = {"texture", "rect",  "units", "blend",  "aspect",
                                                    "start",   "yloop", "morph", "steady", "colour"};
            for (size_t i = 0; i < kLayerPropertyCount; ++i) setOperands.push_back(kLayerProperties[i].name);
            std::vector<StatementRow> rows = {
                {"show", Place::Head, {"length", "music", "title", "bpm", "beats", "offset", "background"}, &Reader::show, -1},
                {"let", Place::Anywhere, {}, &Reader::let, -1},
                {"include", Place::Anywhere, {}, &Reader::include, -1},
                {"picture", Place::Declaration,
                 {"builtin", "file", "text", "font", "size", "weight", "filter", "wrap"}, &Reader::picture, -1},
                {"stack", Place::Declaration, {"slots"}, &Reader::stack, -1},
                {"slot", Place::Declaration, {"index"}, &Reader::slot, -1},
            };
            // One row for each layer kind, taken from kLayerKinds. They go in between the
            // declarations and the event statements so that the listing keeps declarations
            // together.
            for (size_t i = 0; i < kLayerKindCount; ++i)
                rows.push_back({kLayerKinds[i].statement, Place::Declaration, {}, nullptr,
                                static_cast<int32_t>(kLayerKinds[i].kind)});
            const std::vector<StatementRow> events = {
                {"pattern", Place::Anywhere, {}, &Reader::pattern, -1},
                {"end", Place::Anywhere, {}, &Reader::end, -1},
                {"at", Place::Anywhere, {}, &Reader::at, -1},
                {"play", Place::Anywhere, {"at", "every", "count"}, &Reader::play, -1},
                {"set", Place::Event, setOperands, &Reader::set, -1},
                {"keys", Place::Event, {"curve"}, &Reader::keys, -1},
                {"sine", Place::Event, {"amplitude", "offset", "frequency"}, &Reader::sine, -1},
                {"wave", Place::Event, {"shape", "period", "amplitude", "offset", "phase"}, &Reader::wave, -1},
                {"put", Place::Event, {"slot"}, &Reader::put, -1},
                {"clear", Place::Event, {}, &Reader::clear, -1},
            };
            rows.insert(rows.end(), events.begin(), events.end());
            return rows;
        }();
        return table;
    }

    // The model and the includer are held by reference and by pointer, so both must outlive the
    // reader. A null includer means that the show cannot include files.
    Reader(const std::string& folder, ShowModel& model, const ShowIncluder* includer)
        : folder_(folder), model_(model), includer_(includer) {
        // Entry 0 stands for the show's own text. Its empty path is what where() and
        // formatShowError() test to tell it from an included file.
        files_.push_back({"", {}});
        // Puts the show's own file at the head of the chain, so that a file which includes the
        // show back is found as a cycle at once.
        if (includer_ && !includer_->self.empty()) chain_.push_back(normalPath(includer_->self));
    }

    // Every line of one file's text.
    bool text(std::string_view text) {
        int32_t number = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            if (!line(++number, text.substr(start, end - start))) return false;
            // Steps over the newline. Text that ends in one gets no extra empty line: "a\nb\n" is
            // read as two lines, and empty text as none.
            start = end + 1;
        }
        return true;
    }

    // To be called once, after the whole text was read. It checks what only the end can show, a
    // missing show statement or a pattern left open, and then has place() fill the model's events.
    bool finish() {
        line_ = 0;
        if (!haveShow_) return fail(0, "the show has no statement 'show length=TIME' (it must come first)");
        if (!defining_.empty()) {
            // fail() reports at line_ and file_, so both are turned back to the pattern statement
            // that was left open.
            line_ = definingOrigin_.line;
            file_ = definingOrigin_.file;
            return fail(definingOrigin_.column, "pattern '" + defining_ + "' has no 'end'");
        }
        // Without a stack statement the stack is as deep as the slots need. Indices only rise, so
        // the last slot has the highest: slots at 0, 1 and 5 give a count of 6.
        if (!stackGiven_) model_.slotCount = model_.slots.empty() ? 0 : model_.slots.back().index + 1;
        return place();
    }

    ShowError error;

private:
    using Words = std::vector<SourceWord>;

    // Works on the text of the path alone, without looking at the disk: "a/../b.show" and "b.show"
    // come out equal, but two links to one file do not.
    static std::string normalPath(const std::string& path) {
        return std::filesystem::path(path).lexically_normal().string();
    }

    static const StatementRow* findStatement(const std::string& name) {
        for (const StatementRow& row : rows())
            if (row.name == name) return &row;
        return nullptr;
    }

    static std::string statementList() {
        std::string list;
        const auto& all = rows();
        for (size_t i = 0; i < all.size(); ++i)
            list += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i].name;
        return list;
    }

    // The index that a track on a blob's y carries in ShowAction::property. place() compares
    // against it to find the keys that need the loop's treatment.
    static int32_t yProperty() { return findLayerProperty("y", LayerKind::Blob); }

    // Fills in the error at the current file and line and returns false, so that a handler can end
    // with `return fail(...)`. Code that reports about another place must set line_ and file_
    // first, as finish() and place() do.
    bool fail(int32_t column, std::string message) {
        error.line = line_;
        error.column = column;
        error.message = std::move(message);
        error.file = files_[file_].path;
        error.includedFrom = files_[file_].includedFrom;
        return false;
    }

    // Splits one line into words and runs its statement. Columns are corrected here, before a
    // handler sees them, so handlers can report a word's column as it stands.
    bool line(int32_t number, std::string_view text) {
        line_ = number;
        SourceLine words;
        SourceFault fault;
        // include "PATH": its string is read as the operand path="PATH".
        std::string rewritten;
        int32_t insertedAt = 0;
        const size_t first = text.find_first_not_of(" \t");
        // The keyword must end there or be followed by a blank, so that a longer word which merely
        // begins with "include" is left alone.
        if (first != std::string_view::npos && text.substr(first, 7) == "include" &&
            (text.size() == first + 7 || text[first + 7] == ' ' || text[first + 7] == '\t')) {
            const size_t operand = text.find_first_not_of(" \t", first + 7);
            if (operand != std::string_view::npos && text[operand] == '"') {
                rewritten = std::string(text.substr(0, operand)) + "path=" + std::string(text.substr(operand));
                // The 1-based column of the opening quote, in the text as written; 0 means that
                // nothing was inserted.
                insertedAt = static_cast<int32_t>(operand) + 1;
                // The view now points into `rewritten`, which is declared outside this block so
                // that it lives as long as the scan and the statement.
                text = rewritten;
            }
        }
        // Takes a column in the rewritten line back to the written one; 5 is the length of
        // "path=". In `include "a"` the quote is at column 9. After the rewrite the operand starts
        // at 9 and its value at 14, and both come back as 9.
        auto back = [insertedAt](int32_t column) { return insertedAt && column > insertedAt ? column - 5 : column; };
        if (!scanSourceLine(text, words, fault)) {
            // A line that is no statement is named as such, whatever its words.
            const size_t start = text.find_first_not_of(" \t");
            const size_t stop = text.find_first_of(" \t=\"#", start);
            const std::string keyword(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
            // An unknown keyword is reported ahead of the scanner's own complaint, because the
            // words of a line that was never a statement would give a misleading one.
            if (!keyword.empty() && !findStatement(keyword))
                return fail(static_cast<int32_t>(start) + 1, "unknown statement '" + keyword + "' (" + statementList() + ")");
            return fail(back(fault.column), fault.message);
        }
        for (SourceWord& word : words.words) {
            word.column = back(word.column);
            word.valueColumn = back(word.valueColumn);
            for (SourceWord::StringByte& byte : word.stringBytes) byte.column = back(byte.column);
        }
        // words_ points at a local, so it is valid just while the statement runs. The same holds
        // for the SourceWord pointers that operands() hands out.
        words_ = &words.words;
        lineEnd_ = back(words.endColumn);
        // Blank lines and lines without any words are accepted, even ahead of the show statement.
        if (words.words.empty()) return true;
        const bool ok = statement();
        words_ = nullptr;
        return ok;
    }

    // Operands after the first `fixed` words, each name=value and each once,
    // from the statement's; the required ones must be there.
    bool operands(size_t fixed, std::initializer_list<const char*> required,
                  std::map<std::string, const SourceWord*>& found) {
        // The allowed names come from the row that statement() stored in statement_, so the table
        // decides what is accepted and a handler only says what is required.
        const std::vector<std::string>& allowed = statement_->operands;
        const Words& words = *words_;
        const std::string keyword = words[0].name;
        for (size_t i = fixed; i < words.size(); ++i) {
            const SourceWord& word = words[i];
            bool known = false;
            for (const std::string& name : allowed) known = known || word.name == name;
            // The list of operands in the message is built from the same row, so it cannot differ
            // from what is accepted.
            if (!known) {
                std::string list;
                for (const std::string& name : allowed) list += std::string(list.empty() ? "" : ", ") + name + "=";
                return fail(word.column, "unknown operand '" + word.name + "' for " + keyword +
                                             (list.empty() ? " (it takes none)" : " (it takes " + list + ")"));
            }
            if (!word.hasValue) return fail(word.column, keyword + ": " + word.name + " needs a value: " + word.name + "=...");
            if (found.count(word.name)) return fail(word.column, keyword + ": " + word.name + "= is given twice");
            // The map points into *words_. Callers must test count() before using [] on an
            // optional operand: for a name that is absent, [] would insert a null pointer.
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
        // A second word with a value is an operand, as in `picture builtin=love`, so the name
        // itself is missing. The column is then that operand's, or the line's end when nothing
        // follows the keyword.
        if (words.size() < 2 || words[1].hasValue)
            return fail(words.size() < 2 ? endColumn() : words[1].column,
                        words[0].name + " needs " + what + " right after it");
        name = words[1].name;
        return true;
    }

    // Checks a new name but does not store it; the caller does that once the rest of its statement
    // has passed. Pictures, layers and slots each have their own map, so a picture and a layer may
    // share a name.
    bool declaredName(const std::map<std::string, int32_t>& names, const std::string& name, int32_t column,
                      const char* what) {
        std::string why;
        if (!checkShowName(name, why)) return fail(column, why);
        if (names.count(name)) return fail(column, std::string(what) + " '" + name + "' is already declared");
        return true;
    }

    // Turns a name into its position in the model's list of that type. The name must have been
    // declared on an earlier line, since maps are filled as lines are read.
    bool lookup(const std::map<std::string, int32_t>& names, const std::string& name, int32_t column,
                const char* what, int32_t& index) {
        const auto found = names.find(name);
        if (found == names.end()) return fail(column, std::string("no ") + what + " named '" + name + "'");
        index = found->second;
        return true;
    }

    // A value as written, or the text of the constant it names.
    const std::string& resolved(const std::string& text) const {
        // One step is enough, because let() stores resolved text: after `let a=2s` and `let b=a`,
        // b holds "2s". The result may be the argument itself, so it must not outlive the
        // argument.
        const auto found = constants_.find(text);
        return found == constants_.end() ? text : found->second.text;
    }

    std::string where(const Origin& origin) const {
        const std::string file = files_[origin.file].path;
        return (file.empty() ? "line " : file + ":") + std::to_string(origin.line);
    }

    // A time written in `word`'s value: a show time at top level, a time
    // from the pattern's start inside one.
    bool stamp(const SourceWord& word, Stamp& time) {
        ShowTimeForm form;
        std::string why;
        if (!parseShowTimeForm(resolved(word.value), model_.tempo, form, why))
            return fail(word.valueColumn, word.name + ": " + why);
        // The tempo's offset is left out inside a pattern, whose times count from wherever it is
        // played. A pattern played at a time in beats gets the offset through the play's own
        // stamp; one played at a time in seconds gets none.
        time = {form.ms, form.beats, form.musical && defining_.empty()};
        return true;
    }

    // The value of a time as placed, unrounded and rounded.
    double exact(const Stamp& time) const {
        // The offset is added here and nowhere else. With an offset of 100 ms, a top-level time of
        // 4 beats of 500 ms comes to 2100, while the same beats inside a pattern come to 2000
        // until it is placed.
        double ms = static_cast<double>(time.ms) + (time.offset ? model_.tempo.offsetMs : 0);
        if (time.beats != 0.0) ms += beatsToMs(model_.tempo, time.beats);
        return ms;
    }
    int64_t rounded(const Stamp& time) const { return std::llround(exact(time)); }

    // A length of time (a loop, a period, a spacing): no offset.
    bool durationForm(const SourceWord& word, ShowTimeForm& form) {
        std::string why;
        const std::string& text = resolved(word.value);
        if (!parseShowTimeForm(text, model_.tempo, form, why)) return fail(word.valueColumn, word.name + ": " + why);
        // The check is on the resolved text, so a constant such as `let drop=17:1` works as a time
        // for at but is refused here, with the message naming its text.
        if (text.find(':') != std::string::npos)
            return fail(word.valueColumn, word.name + ": '" + text + "' is a place in a bar; a length of time is written in "
                                          "beats (" + std::to_string(model_.tempo.beatsPerBar) + "b is a bar)");
        return true;
    }

    // Keeps fractions of a millisecond, which wave periods need. durationMs() is the rounded form
    // for loops and morphs.
    bool duration(const SourceWord& word, double& ms) {
        ShowTimeForm form;
        if (!durationForm(word, form)) return false;
        ms = static_cast<double>(form.ms) + (form.musical ? beatsToMs(model_.tempo, form.beats) : 0.0);
        return true;
    }

    bool durationMs(const SourceWord& word, int32_t& ms) {
        double exactMs = 0;
        if (!duration(word, exactMs)) return false;
        ms = static_cast<int32_t>(std::llround(exactMs));
        return true;
    }

    // Accepts a number or a constant's name. parseShowNumber() leaves its reason in `why`, and the
    // operand's name is put in front of it.
    bool number(const SourceWord& word, double& value) {
        std::string why;
        return parseShowNumber(resolved(word.value), value, why) || fail(word.valueColumn, word.name + ": " + why);
    }

    // Absolute paths are kept; others are taken from the folder of the file being read, not of the
    // outermost show. In "shows/parts/drums.show", "kick.png" means "shows/parts/kick.png".
    std::string resolve(const std::string& path) const {
        if (path.empty() || path[0] == '/' || folder_.empty()) return path;
        return folder_ + "/" + path;
    }

    // Checks a quoted path and resolves it. Paths are not looked up among the constants, and the
    // length limit applies to the path as written, before the folder is put in front.
    bool path(const SourceWord& word, std::string& resolvedPath) {
        if (!word.quoted) return fail(word.valueColumn, word.name + " is a quoted path: " + word.name + "=\"...\"");
        if (word.value.empty()) return fail(word.valueColumn, word.name + ": the path is empty");
        if (word.value.size() > kMaxShowPathBytes)
            return fail(word.valueColumn, word.name + ": the path is longer than " + std::to_string(kMaxShowPathBytes) + " bytes");
        resolvedPath = resolve(word.value);
        return true;
    }

    // Applies the rules that hold for whole groups of statements, then runs the handler. Handlers
    // rely on this: an event statement may assume an open block, and a declaration that no event
    // came before it.
    bool statement() {
        const Words& words = *words_;
        const SourceWord& keyword = words[0];
        // A first word with a value, as in `show=3`. An unknown name is still reported as unknown;
        // a known one gets the message about its form.
        if (keyword.hasValue) {
            if (!findStatement(keyword.name))
                return fail(keyword.column, "unknown statement '" + keyword.name + "' (" + statementList() + ")");
            return fail(keyword.column, "a statement starts with its name, not '" + keyword.name + "='");
        }
        const std::string& k = keyword.name;
        const StatementRow* row = findStatement(k);
        if (!row) return fail(keyword.column, "unknown statement '" + k + "' (" + statementList() + ")");
        // This covers let and include as well, so the show statement itself cannot use constants
        // and has to stand in the show's own text.
        if (!haveShow_ && k != "show")
            return fail(keyword.column, "the first statement must be 'show length=TIME'");
        // operands() reads the row through this member, so it must be set before any handler runs.
        statement_ = row;
        if (row->place == Place::Declaration && started_)
            return fail(keyword.column, k + " declares: it must come before the first 'at' (or pattern or play)");
        if (row->place == Place::Event) {
            // There is no open block at the start, after a pattern's first line or its end, and
            // after a play.
            if (block_ < 0)
                return fail(keyword.column, k + " happens at a time: put 'at TIME' before it" +
                                                (defining_.empty() ? "" : " (in a pattern, a time from where it plays)"));
            // Statements at top level and statements stored in patterns have separate totals, each
            // with the same limit. What a play places is added to the totals in play().
            int64_t& count = defining_.empty() ? actions_ : storedActions_;
            if (count >= kMaxShowActions)
                return fail(keyword.column, "more than " + std::to_string(kMaxShowActions) + " statements in events");
            // Counted before the handler has checked the line, which is harmless because a failure
            // ends the reading.
            ++count;
            if (!defining_.empty()) ++patterns_[defining_].actions;
        }
        // Layer rows have no handler of their own, so their kind is passed on to layer().
        return row->layerKind >= 0 ? layer(static_cast<LayerKind>(row->layerKind)) : (this->*row->read)();
    }

    // Reads the tempo before any value that may be written in beats: bpm, then beats, then offset,
    // then length. Moving length up would read it against an unfinished tempo.
    bool show() {
        if (haveShow_) return fail((*words_)[0].column, "the show statement is given twice");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(1, {"length"}, ops)) return false;
        ShowTempo& tempo = model_.tempo;
        if (ops.count("bpm")) {
            double bpm = 0;
            if (!number(*ops["bpm"], bpm)) return false;
            if (bpm < kMinShowBpm || bpm > kMaxShowBpm)
                return fail(ops["bpm"]->valueColumn, "bpm: a tempo from 1 to 999 beats a minute (128, 87.5)");
            tempo.bpm = bpm;
        }
        // A bpm of 0 stands for a show without a tempo, in which neither operand would have a
        // meaning.
        for (const char* name : {"beats", "offset"})
            if (ops.count(name) && tempo.bpm == 0)
                return fail(ops[name]->column, std::string(name) + "= goes with a tempo: add bpm=N");
        if (ops.count("beats")) {
            double beats = 0;
            if (!number(*ops["beats"], beats)) return false;
            if (beats != std::floor(beats) || beats < 1 || beats > kMaxShowBeatsPerBar)
                return fail(ops["beats"]->valueColumn, "beats: beats to a bar, a whole number from 1 to " +
                                                           std::to_string(kMaxShowBeatsPerBar));
            tempo.beatsPerBar = static_cast<int32_t>(beats);
        }
        if (ops.count("offset")) {
            std::string why;
            if (!parseShowTime(resolved(ops["offset"]->value), tempo.offsetMs, why))
                return fail(ops["offset"]->valueColumn, "offset: " + why);
        }
        // The length is read like any other show time. Written in beats it therefore includes the
        // offset: 4 beats of 500 ms with an offset of 100 ms make a show of 2100 ms.
        Stamp length;
        if (!stamp(*ops["length"], length)) return false;
        const int64_t lengthMs = rounded(length);
        if (lengthMs <= 0) return fail(ops["length"]->valueColumn, "length: a show lasts longer than 0s");
        if (lengthMs > kMaxShowLengthMs)
            return fail(ops["length"]->valueColumn, "length: past an hour, the longest a show may be");
        model_.lengthMs = static_cast<int32_t>(lengthMs);
        if (ops.count("music") && !path(*ops["music"], model_.musicPath)) return false;
        if (ops.count("background") && !colour(*ops["background"], model_.background)) return false;
        if (ops.count("title")) {
            const SourceWord& word = *ops["title"];
            if (!word.quoted) return fail(word.valueColumn, "title is quoted text: title=\"...\"");
            model_.title = word.value;
        }
        // Set last, once the whole statement has passed. From here on statement() lets other
        // statements through.
        haveShow_ = true;
        return true;
    }

    // Stores a constant as text rather than as a value, so each use reads it anew: the same
    // constant can be a show time with the tempo's offset in one place and a time inside a pattern
    // in another.
    bool let() {
        const Words& words = *words_;
        // The error points at what is wrong: the third word if there is one too many, the second
        // if it has no value, or the line's end if there is none.
        if (words.size() != 2 || !words[1].hasValue)
            return fail(words.size() < 2 ? endColumn() : words[words.size() > 2 ? 2 : 1].column,
                        "let names one value: let NAME=VALUE, e.g. let drop=17:1");
        const SourceWord& word = words[1];
        std::string why;
        if (!checkShowName(word.name, why)) return fail(word.column, why);
        // In a keys statement a constant can stand for a key's time, as in `drop=0.5`. One called
        // curve could not be told from the curve= operand.
        if (word.name == "curve") return fail(word.column, "let: 'curve' is the keys statement's own word");
        const auto earlier = constants_.find(word.name);
        if (earlier != constants_.end())
            return fail(word.column, "let: '" + word.name + "' is already declared at " + where(earlier->second.origin));
        if (static_cast<int32_t>(constants_.size()) >= kMaxShowConstants)
            return fail(word.column, "more than " + std::to_string(kMaxShowConstants) + " constants");
        // Resolving now makes a constant built on another hold the final text, and means that a
        // constant can refer just to those declared above it.
        const std::string& text = resolved(word.value);
        double value = 0;
        ShowTimeForm form;
        std::string notTime;
        // Text that is a number or a time is accepted, and nothing else. Colours, paths and names
        // of things therefore cannot be constants, and the handlers for those do not call
        // resolved().
        if (!parseShowNumber(text, value, why) && !parseShowTimeForm(text, model_.tempo, form, notTime))
            return fail(word.valueColumn, "let: '" + word.value + "' is neither a number nor a time (" + notTime + ")");
        constants_[word.name] = {text, {file_, line_, word.column}};
        return true;
    }

    // Reads another file in the place of this statement. Constants, declarations, the open pattern
    // and the at block are shared with it, so an included file goes on where this one stopped and
    // leaves its own state behind.
    bool include() {
        // The line reader made the quoted path the operand path=.
        const Words& words = *words_;
        if (words.size() < 2 || words[1].name != "path" || !words[1].quoted)
            return fail(words.size() < 2 ? endColumn() : words[1].column,
                        "include takes a quoted path: include \"parts/drums.show\"");
        if (words.size() > 2) return fail(words[2].column, "include takes only its path");
        const SourceWord& word = words[1];
        std::string file;
        if (!path(word, file)) return false;
        if (!includer_) return fail(word.valueColumn, "include: this show is not read from a file, so it includes none");
        const std::string normal = normalPath(file);
        std::string chain;
        for (const std::string& link : chain_) chain += link + " -> ";
        // Only files still being read count as a cycle. Including one file twice in a row passes
        // this test, and each time counts towards the limit below.
        if (std::find(chain_.begin(), chain_.end(), normal) != chain_.end())
            return fail(word.valueColumn, "include cycle: " + chain + normal);
        // files_ starts with an entry for the show itself, which is not an include, hence the 1
        // taken off.
        if (static_cast<int32_t>(files_.size()) - 1 >= kMaxShowIncludes)
            return fail(word.valueColumn, "more than " + std::to_string(kMaxShowIncludes) + " included files");
        if (depth_ >= kMaxShowIncludeDepth)
            return fail(word.valueColumn, "includes nest deeper than " + std::to_string(kMaxShowIncludeDepth) + ": " + chain + normal);
        // Recorded before the read, so the path is in the model even when reading the file fails.
        model_.includes.push_back(file);
        std::string content, why;
        if (!includer_->read(file, content, why)) return fail(word.valueColumn, "include \"" + word.value + "\": " + why);
        // Read as if written here, its paths from its own folder.
        IncludedFile included{file, files_[file_].includedFrom};
        included.includedFrom.push_back({files_[file_].path, line_});
        files_.push_back(std::move(included));
        // Each line of the included file overwrites these members, and line() ends by setting
        // words_ to null. Without the copies, the rest of this line would be read against the
        // other file's state.
        const int32_t savedFile = file_, savedLine = line_;
        const std::string savedFolder = folder_;
        // Entries stay in files_ after the file has been read, because the Origins of events and
        // constants keep their index for later messages.
        file_ = static_cast<int32_t>(files_.size()) - 1;
        folder_ = folderOf(file);
        chain_.push_back(normal);
        ++depth_;
        const Words* savedWords = words_;
        const StatementRow* savedStatement = statement_;
        const int32_t savedEnd = lineEnd_;
        // A failure returns without restoring anything. fail() has already recorded the inner
        // file's place, and nothing more is read.
        if (!text(content)) return false;
        --depth_;
        chain_.pop_back();
        file_ = savedFile;
        line_ = savedLine;
        folder_ = savedFolder;
        words_ = savedWords;
        statement_ = savedStatement;
        lineEnd_ = savedEnd;
        return true;
    }

    // Declares a picture with exactly one source. It is added to the model at the very end, so a
    // name is known just when its whole statement has passed.
    bool picture() {
        std::string name;
        if (!subject(name, "the picture's name")) return false;
        if (!declaredName(pictureNames_, name, (*words_)[1].column, "picture")) return false;
        if (static_cast<int32_t>(model_.pictures.size()) >= kMaxShowPictures)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowPictures) + " pictures");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        ShowPicture picture;
        picture.name = name;
        picture.line = line_;
        picture.column = (*words_)[0].column;
        picture.showFile = files_[file_].path;
        // count() is 0 or 1 for each, so the sum is the number of sources given. With none or
        // several the error points at the first operand, or at the line's end when there are no
        // operands.
        if (ops.count("builtin") + ops.count("file") + ops.count("text") != 1)
            return fail(ops.empty() ? endColumn() : (*words_)[2].column,
                        "picture '" + name + "' needs exactly one of builtin=NAME, file=\"PATH\" and text=\"...\"");
        for (const char* textOnly : {"font", "size", "weight"})
            if (ops.count(textOnly) && !ops.count("text"))
                return fail(ops[textOnly]->column, std::string(textOnly) + "= goes with text=");
        // Comes before filter= and wrap= are read, because textPicture() sets a wrap of its own
        // that a written wrap= must be able to replace.
        if (ops.count("text")) {
            if (!textPicture(ops, picture)) return false;
        } else if (ops.count("builtin")) {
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
            // The type of the file is decided by its ending alone; the file is not opened here.
            if (hasSuffix(picture.path, ".png")) picture.file = PictureFile::Png;
            else if (hasSuffix(picture.path, ".vq")) picture.file = PictureFile::Packed;
            else if (hasSuffix(picture.path, ".vtx") || hasSuffix(picture.path, ".vtpg")) picture.file = PictureFile::Program;
            else
                return fail(word.valueColumn, "file: '" + word.value +
                                                  "' is none of the picture files (.png, .vq packed picture, "
                                                  ".vtx or .vtpg texture program)");
            // Collects the picture files of the show in the order declared. A file used by two
            // pictures is listed twice.
            model_.files.push_back(picture.path);
        }
        if (ops.count("filter")) {
            const SourceWord& word = *ops["filter"];
            if (word.value != "nearest" && word.value != "linear")
                return fail(word.valueColumn, "filter: '" + word.value + "' is neither nearest nor linear");
            // Without filter= or wrap= the fields keep the values they already had. For wrap, 1 is
            // repeat and 2 is clamp, the value textPicture() sets as well.
            picture.filter = word.value == "nearest" ? 0 : 1;
        }
        if (ops.count("wrap")) {
            const SourceWord& word = *ops["wrap"];
            if (word.value != "repeat" && word.value != "clamp")
                return fail(word.valueColumn, "wrap: '" + word.value + "' is neither repeat nor clamp");
            picture.wrap = word.value == "repeat" ? 1 : 2;
        }
        // The index is taken before the push, so it is the position the picture is about to get.
        pictureNames_[name] = static_cast<int32_t>(model_.pictures.size());
        model_.pictures.push_back(std::move(picture));
        return true;
    }

    // text="..." [font=N] [size=PX] [weight=N], checked against the text
    // picture's bounds here, before anything is drawn.
    bool textPicture(std::map<std::string, const SourceWord*>& ops, ShowPicture& picture) {
        const SourceWord& word = *ops["text"];
        if (!word.quoted) return fail(word.valueColumn, "text is a quoted string: text=\"...\"");
        TextPictureRequest request;
        int32_t column = word.valueColumn;
        std::string why;
        // `column` starts at the value's own column and is passed along with the text, so that the
        // error can point inside the string.
        if (!textBytesOf(word, request.text, column, why)) return fail(column, why);
        struct Whole {
            const char* name;
            int32_t* value;
        };
        // Pairs each operand's name with the field it fills, so the three share one check.
        // Operands left out keep the request's defaults.
        for (const Whole& operand : {Whole{"font", &request.font}, Whole{"size", &request.size},
                                     Whole{"weight", &request.weight}}) {
            if (!ops.count(operand.name)) continue;
            double value = 0;
            if (!number(*ops[operand.name], value)) return false;
            if (value != static_cast<int32_t>(value))
                return fail(ops[operand.name]->valueColumn, std::string(operand.name) + ": a whole number");
            *operand.value = static_cast<int32_t>(value);
        }
        why = checkTextPicture(request);
        // An empty reason means that the request is within bounds.
        if (!why.empty()) {
            // At the operand the reason names, else at the text.
            const SourceWord* at = &word;
            // rfind with position 0 tests for a prefix. A reason beginning "size:" is reported at
            // the size= operand if one was written; if the size is a default, the error stays at
            // the text.
            for (const char* name : {"font", "size", "weight"})
                if (why.rfind(std::string(name) + ":", 0) == 0 && ops.count(name)) at = ops[name];
            return fail(at->valueColumn, "text picture: " + why);
        }
        picture.file = PictureFile::Text;
        picture.text = request.text;
        picture.font = request.font;
        picture.size = request.size;
        picture.weight = request.weight;
        // A title is seen whole: its edges are not repeated unless asked.
        picture.wrap = 2;
        return true;
    }

    // The three components are written straight into the caller's array. The value is not looked
    // up among the constants, since let refuses a colour.
    bool colour(const SourceWord& word, float rgb[3]) {
        std::string why;
        return parseShowColour(word.value, rgb, why) || fail(word.valueColumn, word.name + ": " + why);
    }

    bool onOff(const SourceWord& word, bool& on) {
        if (word.value != "on" && word.value != "off")
            return fail(word.valueColumn, word.name + ": '" + word.value + "' is neither on nor off");
        on = word.value == "on";
        return true;
    }

    // Fixes the depth of the stack. It must come before the first slot because slot() checks each
    // index against the depth as it stands at that moment.
    bool stack() {
        const SourceWord& keyword = (*words_)[0];
        if (stackGiven_) return fail(keyword.column, "the stack statement is given twice");
        if (!model_.slots.empty()) return fail(keyword.column, "stack must come before the first slot");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(1, {"slots"}, ops)) return false;
        double count = 0;
        if (!number(*ops["slots"], count)) return false;
        if (count != static_cast<int32_t>(count) || count < 1 || count > kMaxShowSlots)
            return fail(ops["slots"]->valueColumn, "slots: a whole number from 1 to " + std::to_string(kMaxShowSlots));
        model_.slotCount = static_cast<int32_t>(count);
        stackGiven_ = true;
        return true;
    }

    // Declares a slot at the next free index, or at the one given. Indices strictly rise, which
    // makes the order of declaration the draw order and lets finish() read the depth from the last
    // slot.
    bool slot() {
        std::string name;
        if (!subject(name, "the slot's name")) return false;
        if (!declaredName(slotNames_, name, (*words_)[1].column, "slot")) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        // One past the last slot's index, not the number of slots: after slots at 0 and 4 the next
        // one is 5.
        const int32_t next = model_.slots.empty() ? 0 : model_.slots.back().index + 1;
        int32_t index = next;
        // Without a stack statement the largest stack allowed is the limit.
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
        // The name leads to the slot's position in model_.slots, which differs from its index once
        // one was skipped. put() and clear() turn it into the index.
        slotNames_[name] = static_cast<int32_t>(model_.slots.size());
        model_.slots.push_back({name, index});
        return true;
    }

    // Shared by the layer kinds, whose statements differ in keyword alone. A layer takes no
    // operands; its properties are given by set and the tracks.
    bool layer(LayerKind kind) {
        std::string name;
        if (!subject(name, "the layer's name")) return false;
        if (!declaredName(layerNames_, name, (*words_)[1].column, "layer")) return false;
        if (static_cast<int32_t>(model_.layers.size()) >= kMaxShowLayers)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowLayers) + " layers");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        layerNames_[name] = static_cast<int32_t>(model_.layers.size());
        model_.layers.push_back({name, kind});
        return true;
    }

    // Reads LEFT,TOP,WIDTH,HEIGHT and the optional units. The action is added after both have
    // passed, so a failure leaves none behind.
    bool rect(int32_t layer, LayerKind kind, const SourceWord& word, const SourceWord* units) {
        if (kind != LayerKind::Sprite)
            return fail(word.column, std::string(layerKindRow(kind).noun) + " '" + model_.layers[layer].name + "' has no rect");
        // The last two are the units, the size the rect is measured in: 128 by 128 unless units=
        // gives another.
        float values[6] = {0, 0, 0, 0, 128, 128};
        size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t comma = word.value.find(',', start);
            // The first three parts must end in a comma and the fourth must not have one, so three
            // numbers and five are both refused.
            if ((i < 3) != (comma != std::string::npos))
                return fail(word.valueColumn, "rect: four numbers LEFT,TOP,WIDTH,HEIGHT, e.g. rect=0,0,128,128");
            double value = 0;
            std::string why;
            const std::string part = word.value.substr(start, i < 3 ? comma - start : std::string::npos);
            // Each part may be a constant. An error is reported at the column where that part
            // starts.
            if (!parseShowNumber(resolved(part), value, why))
                return fail(word.valueColumn + static_cast<int32_t>(start), "rect: " + why);
            values[i] = static_cast<float>(value);
            // After the fourth part `comma` is npos and this wraps round to 0, but the loop ends
            // there and does not use it.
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

    // The events being written: the show's, or the pattern's being defined.
    std::vector<PendingEvent>& target() { return defining_.empty() ? pending_ : patterns_[defining_].events; }

    // Opens a block in the show or in the pattern being defined, and makes it the one that
    // statements go to.
    bool newEvent(const Stamp& time, const Origin& origin) {
        int64_t& count = defining_.empty() ? events_ : storedEvents_;
        if (count >= kMaxShowEvents)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowEvents) + " events");
        ++count;
        std::vector<PendingEvent>& events = target();
        events.push_back({time, origin, {}, "", {}});
        // Kept as an index rather than a pointer, because the list may move when another event is
        // added.
        block_ = static_cast<int64_t>(events.size()) - 1;
        return true;
    }

    // Opens a block at a time. Blocks must be written in time order, in the show and in each
    // pattern separately; events from plays are outside this rule and are sorted in later.
    bool at() {
        const Words& words = *words_;
        if (words.size() < 2 || words[1].hasValue)
            return fail(words.size() < 2 ? endColumn() : words[1].column, "at needs a time right after it: at 10.2s");
        if (words.size() > 2) return fail(words[2].column, "at takes only a time; its statements follow on their own lines");
        // The time has no '=', so the scanner made it a name. This copy presents it as the value
        // of an operand called "at", the form stamp() expects for its messages and columns.
        SourceWord word = words[1];
        word.value = word.name;
        word.valueColumn = word.column;
        word.name = "at";
        Stamp time;
        if (!stamp(word, time)) return false;
        const double value = exact(time);
        const int64_t ms = rounded(time);
        // Tested on the rounded time, the one that place() will use: in a show of 10000 ms, a time
        // of 9999.6 is refused. Inside a pattern the time is relative, so the test waits for
        // place().
        if (defining_.empty() && ms >= model_.lengthMs)
            return fail(word.column, "at " + formatShowTime(static_cast<int32_t>(ms)) + " is not before the show's end (" +
                                         formatShowTime(model_.lengthMs) + "): make the show's length= longer than " +
                                         formatShowTime(static_cast<int32_t>(ms)));
        // Compared unrounded, so that two times in the wrong order within the same millisecond are
        // still found. Equal times pass.
        if (lastAt_ >= 0 && value < lastAt_)
            return fail(word.column, "at " + formatShowTime(static_cast<int32_t>(ms)) + " comes after at " +
                                         formatShowTime(static_cast<int32_t>(std::llround(lastAt_))) +
                                         ": at blocks go in time order (several at one time are fine)");
        if (!newEvent(time, {file_, line_, words[0].column})) return false;
        started_ = true;
        lastAt_ = value;
        return true;
    }

    // Begins a pattern: until end, at blocks and plays go to its list instead of the show's.
    // Patterns do not nest, so one name is enough to remember the open one.
    bool pattern() {
        std::string name;
        if (!subject(name, "the pattern's name")) return false;
        const int32_t column = (*words_)[1].column;
        if (!defining_.empty()) return fail((*words_)[0].column, "pattern '" + name + "' inside pattern '" + defining_ +
                                                                 "': end that one first (a pattern may play others)");
        std::string why;
        if (!checkShowName(name, why)) return fail(column, why);
        if (patterns_.count(name)) return fail(column, "pattern '" + name + "' is already declared");
        if (static_cast<int32_t>(patterns_.size()) >= kMaxShowPatterns)
            return fail((*words_)[0].column, "more than " + std::to_string(kMaxShowPatterns) + " patterns");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        started_ = true;
        // Creates the empty entry now. target() and the counters can then look it up by name while
        // it is being written.
        patterns_[name];
        defining_ = name;
        definingOrigin_ = {file_, line_, (*words_)[0].column};
        // The pattern counts its times from 0, so the show's last time is put aside and returned
        // by end(). Otherwise a pattern's `at 0s` would be refused after any later at of the show.
        savedLastAt_ = lastAt_;
        block_ = -1;
        lastAt_ = -1;
        return true;
    }

    // Closes the open pattern. definingOrigin_ is left as it is, since it is read just while
    // defining_ is not empty.
    bool end() {
        if (defining_.empty()) return fail((*words_)[0].column, "end without a pattern: end closes 'pattern NAME'");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(1, {}, ops)) return false;
        patterns_[defining_].closed = true;
        defining_.clear();
        // The show's own at block does not go on after a pattern.
        block_ = -1;
        lastAt_ = savedLastAt_;
        return true;
    }

    // Copies a pattern's events into the show or the open pattern, `count` times, moved to their
    // places. A pattern has to be declared before it is played and cannot play itself, so plays
    // can neither form a loop nor meet an unfinished pattern.
    bool play() {
        std::string name;
        if (!subject(name, "the pattern's name")) return false;
        const int32_t column = (*words_)[1].column;
        if (name == defining_)
            return fail(column, "pattern '" + name + "' cannot play itself (a pattern plays patterns declared before it)");
        const auto found = patterns_.find(name);
        if (found == patterns_.end()) return fail(column, "no pattern named '" + name + "' (declare it before playing it)");
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"at"}, ops)) return false;
        Stamp at, every;
        if (!stamp(*ops["at"], at)) return false;
        int64_t count = 1;
        if (ops.count("count")) {
            double value = 0;
            if (!number(*ops["count"], value)) return false;
            if (value != std::floor(value) || value < 1 || value > kMaxShowEvents)
                return fail(ops["count"]->valueColumn, "count: a whole number from 1 to " + std::to_string(kMaxShowEvents));
            count = static_cast<int64_t>(value);
        }
        if (ops.count("every")) {
            ShowTimeForm form;
            if (!durationForm(*ops["every"], form)) return false;
            every = {form.ms, form.beats, false};
            // A spacing of zero or less would put the copies on top of each other or in reverse.
            // every= without count= is accepted and has no effect, since the first copy is not
            // moved by it.
            if (exact(every) <= 0) return fail(ops["every"]->valueColumn, "every: the time between two plays, above 0");
        } else if (count > 1) {
            return fail(ops["count"]->column, "count= needs every=TIME, the time from one play to the next");
        }
        const Pattern& played = found->second;
        const bool top = defining_.empty();
        // What it places is counted before any of it is made.
        const int64_t events = static_cast<int64_t>(played.events.size()) * count;
        const int64_t actions = played.actions * count, keys = played.keys * count;
        // As in statement(), plays inside a pattern are charged to the stored totals and plays at
        // top level to the show's. A pattern's contents are thus counted again each time they are
        // placed.
        int64_t& eventTotal = top ? events_ : storedEvents_;
        int64_t& actionTotal = top ? actions_ : storedActions_;
        int64_t& keyTotal = top ? keys_ : storedKeys_;
        const std::string placed = "play " + name + " places " + std::to_string(events) + " events";
        if (eventTotal + events > kMaxShowEvents)
            return fail((*words_)[0].column, placed + ": more than the " + std::to_string(kMaxShowEvents) +
                                                 " a show may have in all");
        if (actionTotal + actions > kMaxShowActions)
            return fail((*words_)[0].column, placed + " of " + std::to_string(actions) + " statements: more than the " +
                                                 std::to_string(kMaxShowActions) + " a show may have in all");
        if (keyTotal + keys > kMaxShowKeysTotal)
            return fail((*words_)[0].column, placed + " with " + std::to_string(keys) + " keys: more than the " +
                                                 std::to_string(kMaxShowKeysTotal) + " a show may have in all");
        eventTotal += events;
        actionTotal += actions;
        keyTotal += keys;
        const Origin origin{file_, line_, (*words_)[0].column};
        std::vector<PendingEvent> copies;
        copies.reserve(static_cast<size_t>(events));
        for (int64_t i = 0; i < count; ++i) {
            // Multiplied from the first play rather than added up play by play, and in beats where
            // written in beats. At 180 bpm a beat is 333.33 ms: the fourth play comes 1000 ms
            // after the first, where three rounded steps would give 999.
            const Stamp shift{at.ms + every.ms * i, at.beats + every.beats * static_cast<double>(i), at.offset};
            for (const PendingEvent& event : played.events) {
                PendingEvent copy = event;
                copy.time = shifted(event.time, shift);
                // Replaces the origin an inner play left, so an event that came through several
                // plays names the outermost. `at` keeps the place where the event itself was
                // written.
                copy.play = origin;
                copy.pattern = name;
                // Starts and keys are times of the same kind as the event's and must move with it.
                // An action without them carries an empty stamp or list, which the shift leaves
                // without effect, as place() reads `start` for Start actions alone.
                for (PendingAction& action : copy.actions) {
                    action.start = shifted(action.start, shift);
                    for (Stamp& key : action.keys) key = shifted(key, shift);
                }
                copies.push_back(std::move(copy));
            }
        }
        std::vector<PendingEvent>& into = target();
        into.insert(into.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
        if (!top) {
            // Keeps the open pattern's totals complete, so that playing it later is charged for
            // these copies as well.
            patterns_[defining_].actions += actions;
            patterns_[defining_].keys += keys;
        }
        started_ = true;
        block_ = -1;  // statements after a play need their own at
        return true;
    }

    // The show's events in time order, blocks at one time in the order
    // written, each time rounded once; then the keys' show times made the
    // layer's, the layer's start as it stands at that moment of the show.
    bool place() {
        // Pairs of rounded time and position in pending_. Sorting these leaves the events, with
        // their lists of actions, where they are.
        std::vector<std::pair<int64_t, size_t>> order;
        order.reserve(pending_.size());
        for (size_t i = 0; i < pending_.size(); ++i) {
            const PendingEvent& event = pending_[i];
            const int64_t ms = rounded(event.time);
            if (ms >= model_.lengthMs) {
                // A block written at top level was tested in at(), so an event that is too late
                // normally came from a play, and that play is the line to report. The message also
                // says where the pattern's at stands.
                const Origin& origin = event.play.line ? event.play : event.at;
                file_ = origin.file;
                line_ = origin.line;
                return fail(origin.column, "play " + event.pattern + ": the pattern's at (" + where(event.at) +
                                               ") lands at " + formatShowTime(static_cast<int32_t>(std::min<int64_t>(ms, kMaxShowLengthMs))) +
                                               ", not before the show's end (" + formatShowTime(model_.lengthMs) +
                                               "): make the show's length= longer, or play it earlier or fewer times");
            }
            order.push_back({ms, i});
        }
        // Stable, because blocks at one time must take effect in the order written. Times are
        // compared after rounding: 1000.3 written before 999.8 are both 1000 and keep their
        // written order.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The state of each layer at the moment of the show that the loop below has reached. It is
        // followed in show order, not in the order written, because a play can put an earlier
        // change on a later line.
        std::vector<int32_t> start(model_.layers.size(), 0), yLoopStart(model_.layers.size(), 0);
        std::vector<bool> yLoop(model_.layers.size(), false);
        for (const auto& [ms, index] : order) {
            // Blocks that round to the same millisecond become one event, so the model's event
            // times strictly rise.
            if (model_.events.empty() || model_.events.back().time != ms)
                model_.events.push_back({static_cast<int32_t>(ms), {}});
            std::vector<ShowAction>& actions = model_.events.back().actions;
            for (PendingAction& pending : pending_[index].actions) {
                ShowAction& action = pending.action;
                // This is -1 for a Clear, which belongs to no layer. The branches below index by
                // it just for actions that have one.
                const int32_t layer = action.layer;
                // Takes effect for the actions after it. With the clock at 0, a key at 6s becomes
                // 6000 when it stands before `set start=5s` in the block and 1000 when it stands
                // after.
                if (action.kind == ShowAction::Kind::Start) {
                    action.time = static_cast<int32_t>(rounded(pending.start));
                    start[layer] = action.time;
                } else if (action.kind == ShowAction::Kind::YLoop) {
                    // A loop of 0 turns looping off. The clock noted here is the one already moved
                    // by a start= in the same set, because set() adds the start before the loop.
                    yLoop[layer] = action.time != 0;
                    yLoopStart[layer] = start[layer];
                } else if (action.kind == ShowAction::Kind::Track && action.track.kind == ShowTrack::Kind::Keys) {
                    // A blob's y on a loop is read within its first period,
                    // which starts with the layer's clock: its keys keep the
                    // show times written.
                    const bool looped = action.property == yProperty() && yLoop[layer];
                    // For a clock started at 5000 with the loop set then, the shift is 0 and a key
                    // at 6000 stays 6000. If the clock is later moved to 8000 the shift is 3000,
                    // and a key at 9000 becomes 6000. Off a loop, the shift is the clock itself.
                    const int32_t shift = looped ? start[layer] - yLoopStart[layer] : start[layer];
                    action.track.times.resize(pending.keys.size());
                    // Each key is rounded before the shift is taken off, so it keeps the same
                    // millisecond as an event written at that time.
                    for (size_t k = 0; k < pending.keys.size(); ++k)
                        action.track.times[k] = static_cast<int32_t>(rounded(pending.keys[k])) - shift;
                }
                // Moves the action out of pending_, which is not read again; place() can therefore
                // run just once for a reader.
                actions.push_back(std::move(action));
            }
        }
        return true;
    }

    // Appends an action to the open block, which statement() has made sure of for event
    // statements. The returned reference points into a vector and holds until the next action is
    // added to the block, so callers fill it in before adding another.
    PendingAction& addPending(ShowAction::Kind kind, int32_t layer) {
        PendingAction pending;
        pending.action.kind = kind;
        pending.action.layer = layer;
        std::vector<PendingAction>& actions = target()[static_cast<size_t>(block_)].actions;
        actions.push_back(std::move(pending));
        return actions.back();
    }

    ShowAction& add(ShowAction::Kind kind, int32_t layer) { return addPending(kind, layer).action; }

    // For the statements whose second word is a layer: set and put. The result is the layer's
    // index in model_.layers.
    bool layerSubject(int32_t& layer) {
        std::string name;
        return subject(name, "a layer's name") && lookup(layerNames_, name, (*words_)[1].column, "layer", layer);
    }

    // One statement that can add several actions to the block, one for each operand and three for
    // colour=. They count as one statement towards the limit.
    bool set() {
        int32_t layer = -1;
        if (!layerSubject(layer)) return false;
        const LayerKind kind = model_.layers[layer].kind;
        const std::string& name = model_.layers[layer].name;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        if (ops.empty()) return fail(endColumn(), "set " + name + " sets nothing");
        // Refuses an operand that the layer's kind does not have. It reads ops[operand] on
        // failure, so it must be called for operands that were given.
        auto only = [&](const char* operand, bool allowed) {
            return allowed || fail(ops[operand]->column, std::string(layerKindRow(kind).noun) + " '" + name + "' has no " + operand);
        };
        // Performed in this order, whatever the order written: the clock
        // before the loop that starts with it.
        if (ops.count("texture")) {
            // Volumes are the one kind without a texture. The value is a picture's name and not a
            // number, so constants do not apply.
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
            const BlendModeRow* mode = blendModeNamed(word.value.c_str());
            if (!mode) {
                std::string list = "on";
                for (int32_t i = 0; i < blendModeCount(); ++i) list += std::string(", ") + blendModeRows()[i].name;
                return fail(word.valueColumn, "blend: '" + word.value + "' is none of " + list);
            }
            add(ShowAction::Kind::Blend, layer).blendMode = static_cast<int32_t>(mode->mode);
        }
        if (ops.count("aspect")) {
            if (!only("aspect", kind == LayerKind::Sprite)) return false;
            const SourceWord& word = *ops["aspect"];
            if (word.value != "window" && word.value != "picture")
                return fail(word.valueColumn, "aspect: '" + word.value + "' is neither window nor picture");
            add(ShowAction::Kind::Aspect, layer).on = word.value == "picture";
        }
        if (ops.count("start")) {
            Stamp time;
            if (!stamp(*ops["start"], time)) return false;
            // The stamp waits beside the action because a pattern may be played at several times,
            // each giving another start.
            addPending(ShowAction::Kind::Start, layer).start = time;
        }
        if (ops.count("yloop")) {
            if (!only("yloop", kind == LayerKind::Blob)) return false;
            int32_t ms = 0;
            if (!durationMs(*ops["yloop"], ms)) return false;
            // For YLoop and Morph, `time` holds a length in milliseconds and not a moment.
            // yloop=0s is allowed and ends the loop.
            add(ShowAction::Kind::YLoop, layer).time = ms;
        }
        if (ops.count("morph")) {
            if (!only("morph", kind == LayerKind::Blob)) return false;
            int32_t ms = 0;
            if (!durationMs(*ops["morph"], ms)) return false;
            // Tested after rounding, so 0.4 ms is refused as well as 0.
            if (ms < 1) return fail(ops["morph"]->valueColumn, "morph: a morph lasts at least 1ms");
            add(ShowAction::Kind::Morph, layer).time = ms;
        }
        if (ops.count("steady")) {
            if (!only("steady", kind == LayerKind::Blob)) return false;
            bool on = false;
            if (!onOff(*ops["steady"], on)) return false;
            add(ShowAction::Kind::Steady, layer).on = on;
        }
        if (ops.count("colour")) {
            const int32_t channels[3] = {findLayerProperty("red", kind), findLayerProperty("green", kind),
                                         findLayerProperty("blue", kind)};
            // Having a red property is the test for having a colour. findLayerProperty() gives a
            // negative index for one the kind lacks.
            if (!only("colour", channels[0] >= 0)) return false;
            // Both forms would set the same property in one statement, and which one won would
            // depend on the order below rather than on what was written.
            for (const char* channel : {"red", "green", "blue"})
                if (ops.count(channel))
                    return fail(ops[channel]->column, std::string("set: colour= and ") + channel + "= are both given");
            float rgb[3] = {};
            if (!colour(*ops["colour"], rgb)) return false;
            for (int i = 0; i < 3; ++i) {
                // A colour has no action of its own: it becomes three constant tracks, the same as
                // writing red=, green= and blue= one by one.
                ShowAction& action = add(ShowAction::Kind::Track, layer);
                action.property = channels[i];
                action.track.kind = ShowTrack::Kind::Constant;
                action.track.value = rgb[i];
            }
        }
        // Goes through the table and not the words, so the actions come in the table's order. The
        // row's position is the property index that the tracks store.
        for (size_t i = 0; i < kLayerPropertyCount; ++i) {
            const LayerPropertyRow& row = kLayerProperties[i];
            if (!ops.count(row.name)) continue;
            // `kinds` has one bit for each layer kind that has the property.
            if (!only(row.name, (row.kinds & kindBit(kind)) != 0)) return false;
            double value = 0;
            if (!number(*ops[row.name], value)) return false;
            ShowAction& action = add(ShowAction::Kind::Track, layer);
            action.property = static_cast<int32_t>(i);
            action.track.kind = ShowTrack::Kind::Constant;
            action.track.value = static_cast<float>(value);
        }
        return true;
    }

    // "LAYER.PROPERTY" after keys, sine or wave.
    bool trackSubject(int32_t& layer, int32_t& property) {
        std::string text;
        if (!subject(text, "LAYER.PROPERTY")) return false;
        const int32_t column = (*words_)[1].column;
        // Split at the first dot: "title.alpha" gives the layer "title" and the property "alpha".
        const size_t dot = text.find('.');
        if (dot == std::string::npos)
            return fail(column, (*words_)[0].name + " needs LAYER.PROPERTY, e.g. title.alpha");
        if (!lookup(layerNames_, text.substr(0, dot), column, "layer", layer)) return false;
        const std::string name = text.substr(dot + 1);
        const LayerKind kind = model_.layers[layer].kind;
        property = findLayerProperty(name, kind);
        if (property >= 0) return true;
        // Points at the property and not the layer: with title.alpha starting at column 6 the dot
        // is at offset 5, which gives column 12, the first letter of "alpha".
        return fail(column + static_cast<int32_t>(dot) + 1, std::string(layerKindRow(kind).noun) + " '" + text.substr(0, dot) +
                                                                 "' has no property '" + name + "' (it has " +
                                                                 layerPropertiesOf(kind) + ")");
    }

    bool curveNamed(const SourceWord& word, KeyCurve& curve) {
        // Matches the name against kKeyCurves exactly. On failure the same table supplies the list
        // for the message.
        for (size_t i = 0; i < kKeyCurveCount; ++i)
            if (word.value == kKeyCurves[i].name) {
                curve = kKeyCurves[i].curve;
                return true;
            }
        std::string list;
        for (size_t i = 0; i < kKeyCurveCount; ++i)
            list += std::string(i == 0 ? "" : i + 1 == kKeyCurveCount ? " or " : ", ") + kKeyCurves[i].name;
        return fail(word.valueColumn, "curve: '" + word.value + "' is none of " + list);
    }

    // Reads a track written as TIME=VALUE words with curve= among them. It does not use
    // operands(), since the names here are times. Values are stored in the track at once, while
    // times wait as stamps for place(), so both lists must grow together.
    bool keys() {
        int32_t layer = -1;
        int32_t property = -1;
        if (!trackSubject(layer, property)) return false;
        const Words& words = *words_;
        size_t written = 0;
        // curve= words are not keys. The count is needed first, for the limits and for reserving
        // room.
        for (size_t i = 2; i < words.size(); ++i) written += words[i].name == "curve" ? 0 : 1;
        if (written == 0) return fail(endColumn(), "keys needs at least one key TIME=VALUE, e.g. 2s=0.5");
        const int64_t limit = static_cast<int64_t>(kMaxShowKeys);
        if (static_cast<int64_t>(written) > limit)
            return fail(words[2].column, "more than " + std::to_string(kMaxShowKeys) + " keys in one track");
        int64_t& total = defining_.empty() ? keys_ : storedKeys_;
        if (total + static_cast<int64_t>(written) > kMaxShowKeysTotal)
            return fail(words[2].column, "more than " + std::to_string(kMaxShowKeysTotal) + " keys in the show");
        total += static_cast<int64_t>(written);
        // Remembered for the pattern too, so that play() can multiply it by its count.
        if (!defining_.empty()) patterns_[defining_].keys += static_cast<int64_t>(written);
        // The reference stays good through the loop because nothing else is added to the block
        // until this statement is done.
        PendingAction& pending = addPending(ShowAction::Kind::Track, layer);
        pending.action.property = property;
        ShowTrack& track = pending.action.track;
        track.kind = ShowTrack::Kind::Keys;
        track.values.reserve(written);
        pending.keys.reserve(written);
        // In force until a curve= changes it, and then for the rest of the line or until the next
        // one.
        KeyCurve curve = KeyCurve::Smooth;
        bool curveAfterLast = false;
        double previous = 0;
        int32_t curveColumn = 0;
        for (size_t i = 2; i < words.size(); ++i) {
            const SourceWord& word = words[i];
            if (word.name == "curve" && word.hasValue) {
                if (!curveNamed(word, curve)) return false;
                curveAfterLast = true;
                curveColumn = word.column;
                continue;
            }
            if (!word.hasValue) return fail(word.column, "a key is TIME=VALUE, e.g. 2s=0.5");
            // The time is the word's name, left of the '='. The copy turns it into a value so that
            // stamp() can read it, constants included.
            SourceWord when = word;
            when.value = word.name;
            when.valueColumn = word.column;
            when.name = "key";
            Stamp time;
            double value = 0;
            if (!stamp(when, time)) return false;
            const double at = exact(time);
            // Compared unrounded. Two keys at the same time are allowed.
            if (!pending.keys.empty() && at < previous)
                return fail(word.column, "key at " + formatShowTime(static_cast<int32_t>(std::llround(at))) +
                                             " comes before the key at " +
                                             formatShowTime(static_cast<int32_t>(std::llround(previous))) +
                                             ": keys go in time order");
            previous = at;
            if (!number(word, value)) return false;
            // Skipped for the first key, so n keys have n - 1 curves, one between each pair. In
            // `0s=0 curve=C 1s=1 2s=0` both entries are C: it was in force when the second key was
            // read, and still is at the third.
            if (!pending.keys.empty()) track.curves.push_back(curve);
            pending.keys.push_back(time);
            track.values.push_back(static_cast<float>(value));
            curveAfterLast = false;
        }
        // A curve with no key after it would be stored nowhere, so it is refused instead of being
        // dropped without a word.
        if (curveAfterLast)
            return fail(curveColumn, "curve= after the last key: it goes before the key its stretch starts from");
        // An empty list stands for a track that is Smooth throughout, so writing curve= with the
        // default gives the same model as leaving it out. A track with one key has no curves to
        // begin with.
        if (std::all_of(track.curves.begin(), track.curves.end(), [](KeyCurve c) { return c == KeyCurve::Smooth; }))
            track.curves.clear();
        return true;
    }

    bool sine() {
        int32_t layer = -1;
        int32_t property = -1;
        if (!trackSubject(layer, property)) return false;
        std::map<std::string, const SourceWord*> ops;
        // All three operands are required, so the [] lookups below cannot meet a missing one.
        if (!operands(2, {"amplitude", "offset", "frequency"}, ops)) return false;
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

    // Adds a repeating track. Unlike sine it is given by a period, which may be written in beats
    // and so follows the show's tempo.
    bool wave() {
        int32_t layer = -1;
        int32_t property = -1;
        if (!trackSubject(layer, property)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"shape", "period", "amplitude", "offset"}, ops)) return false;
        const SourceWord& shapeWord = *ops["shape"];
        int32_t shape = -1;
        std::string list;
        // Goes through the whole table even after a match, building the list for the error in the
        // same pass.
        for (size_t i = 0; i < kWaveShapeCount; ++i) {
            if (shapeWord.value == kWaveShapes[i].name) shape = static_cast<int32_t>(i);
            list += std::string(i == 0 ? "" : i + 1 == kWaveShapeCount ? " or " : ", ") + kWaveShapes[i].name;
        }
        if (shape < 0) return fail(shapeWord.valueColumn, "shape: '" + shapeWord.value + "' is none of " + list);
        double period = 0, amplitude = 0, offset = 0, phase = 0;
        // Kept as an unrounded double. A period of 333.33 ms rounded to 333 would drift away from
        // the beat by a third of a millisecond on each turn.
        if (!duration(*ops["period"], period)) return false;
        if (period < 1.0) return fail(ops["period"]->valueColumn, "period: a wave repeats after 1 ms or more");
        if (!number(*ops["amplitude"], amplitude) || !number(*ops["offset"], offset)) return false;
        // The one optional operand; the phase stays 0 without it.
        if (ops.count("phase") && !number(*ops["phase"], phase)) return false;
        ShowAction& action = add(ShowAction::Kind::Track, layer);
        action.property = property;
        action.track.kind = ShowTrack::Kind::Wave;
        action.track.shape = kWaveShapes[shape].shape;
        action.track.periodMs = period;
        action.track.amplitude = static_cast<float>(amplitude);
        action.track.offset = static_cast<float>(offset);
        action.track.phase = phase;
        return true;
    }

    bool put() {
        int32_t layer = -1;
        if (!layerSubject(layer)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {"slot"}, ops)) return false;
        int32_t slot = -1;
        if (!lookup(slotNames_, ops["slot"]->value, ops["slot"]->valueColumn, "slot", slot)) return false;
        // Stores the index in the stack, not the position in the list. If the second slot was
        // declared with index=4, the lookup gives 1 and the action carries 4.
        add(ShowAction::Kind::Put, layer).slot = model_.slots[slot].index;
        return true;
    }

    bool clear() {
        std::string name;
        if (!subject(name, "a slot's name")) return false;
        int32_t slot = -1;
        if (!lookup(slotNames_, name, (*words_)[1].column, "slot", slot)) return false;
        std::map<std::string, const SourceWord*> ops;
        if (!operands(2, {}, ops)) return false;
        // A slot is emptied whatever layer is in it, so the action names no layer. place() must
        // not use the -1 as an index.
        add(ShowAction::Kind::Clear, -1).slot = model_.slots[slot].index;
        return true;
    }

    // The folder that relative paths start from. It changes to the included file's own folder
    // while an include is read.
    std::string folder_;
    ShowModel& model_;
    const ShowIncluder* includer_;
    int32_t line_ = 0;
    int32_t file_ = 0;  // in files_
    // Grows with each include and never shrinks, since Origins refer to its entries by position.
    std::vector<IncludedFile> files_;
    std::vector<std::string> chain_;  // the files being read, outermost first, for cycles
    // How many includes are open at the moment. It is counted apart from chain_, whose length also
    // depends on whether the show's own path is known.
    int32_t depth_ = 0;
    const Words* words_ = nullptr;
    // The table row of the statement being run, from which operands() takes the allowed names.
    const StatementRow* statement_ = nullptr;
    int32_t lineEnd_ = 1;
    bool haveShow_ = false;
    bool stackGiven_ = false;
    bool started_ = false;  // an at, pattern or play was read: no more declarations
    std::map<std::string, int32_t> pictureNames_, layerNames_, slotNames_;
    std::map<std::string, Constant> constants_;
    std::map<std::string, Pattern> patterns_;
    std::string defining_;  // the pattern being written; empty: the show's own events
    Origin definingOrigin_;
    std::vector<PendingEvent> pending_;
    int64_t block_ = -1;    // the at block statements go to, in target(); -1 none
    double lastAt_ = -1;    // the last at's time, in the show or the pattern; -1 none yet
    // The show's lastAt_ while a pattern is being defined.
    double savedLastAt_ = -1;
    // Placed in the show, and stored in patterns: each within the limits.
    int64_t events_ = 0, actions_ = 0, keys_ = 0;
    int64_t storedEvents_ = 0, storedActions_ = 0, storedKeys_ = 0;
};

}  // namespace

// Gives the statements with their operands from the table the reader itself uses, so a list shown
// elsewhere agrees with what is accepted. Layer statements come with no operands.
std::vector<ShowStatementInfo> showStatements() {
    std::vector<ShowStatementInfo> list;
    for (const StatementRow& row : Reader::rows()) list.push_back({row.name, row.operands});
    return list;
}

bool readShow(std::string_view text, const std::string& folder, ShowModel& model, ShowError* error,
              const ShowIncluder* includer) {
    // Whatever the model held is dropped first. When reading fails it is left with the part read
    // up to then, so callers should use it only after a result of true.
    model = ShowModel{};
    Reader reader(folder, model, includer);
    auto failed = [&] {
        // The caller may pass null if it does not want the reason.
        if (error) *error = reader.error;
        return false;
    };
    // Tested before any line is read. The shift by 20 turns bytes into MiB for the message.
    if (text.size() > kMaxShowTextBytes) {
        reader.error = {0, 0, "longer than " + std::to_string(kMaxShowTextBytes >> 20) + " MiB", "", {}};
        return failed();
    }
    // finish() runs just when all lines have passed, since it depends on the complete lists of
    // events and slots.
    if (!reader.text(text) || !reader.finish()) return failed();
    return true;
}

std::string formatShowError(const std::string& name, const ShowError& error) {
    const std::string file = error.file.empty() ? name : error.file;
    std::string text = error.line == 0 ? file + ": " + error.message
                                       : file + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) +
                                             ": " + error.message;
    if (!error.includedFrom.empty()) {
        text += " (included from ";
        for (size_t i = error.includedFrom.size(); i-- > 0;) {
            const auto& [from, line] = error.includedFrom[i];
            text += (from.empty() ? name : from) + ":" + std::to_string(line) + (i > 0 ? ", from " : ")");
        }
    }
    return text;
}
