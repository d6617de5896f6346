/*
 * Gives access to the show text compiled into the program and to the model parsed from it. The
 * first request for the model parses the text and keeps the outcome, model or error message, for
 * later calls.
 */
#include "app/BuiltinShow.h"

#include "show/ShowReader.h"

// Made from shows/velta.show at build time (cmake/embed-text.cmake).
extern const char builtinShowBytes[];
extern const unsigned long builtinShowBytesSize;

namespace {

constexpr const char* kBuiltinName = "built-in show";

}  // namespace

// The length is passed along, so the view does not depend on a terminating zero.
std::string_view builtinShowText() { return {builtinShowBytes, builtinShowBytesSize}; }

// The static's initialiser runs once, even when threads call together. A failed read is kept as
// well: later calls return null with the same message. On success error is left untouched.
std::shared_ptr<const ShowModel> builtinShowModel(std::string* error) {
    // Read on first use, then shared: the model never changes.
    static const auto read = [] {
        auto model = std::make_shared<ShowModel>();
        ShowError fault;
        std::string message;
        if (!readShow(builtinShowText(), "", *model, &fault)) {
            message = formatShowError(kBuiltinName, fault);
            model.reset();
        } else {
            model->source = kBuiltinName;
        }
        return std::make_pair(std::shared_ptr<const ShowModel>(model), message);
    }();
    if (!read.first && error) *error = read.second;
    return read.first;
}
