#include "webgl/State.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>


namespace vgl {

void unsupported(const char* call, const std::string& what) {
    std::fprintf(stderr, "velta-webgl: %s: outside the GL 1.1 subset: %s\n", call, what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string hexName(GLenum value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

namespace {
intptr_t currentContext = 0;
}  // namespace

// GL keeps its state per context: so does the library, by the id the
// platform gave the current one (natively there is one: the tests hold one).
State& state() {
    const intptr_t context = currentContext;
    // Handles are never reused, so a context's state never meets another's.
    static auto* states = new std::unordered_map<intptr_t, State>;
    static intptr_t lastContext = -1;
    static State* last = nullptr;
    if (context != lastContext) {
        last = &(*states)[context];
        lastContext = context;
    }
    return *last;
}

Matrix& currentMatrix() {
    State& s = state();
    return s.matrixMode == GL_PROJECTION ? s.projection : s.modelview;
}

TextureUnit& activeUnit() {
    State& s = state();
    return s.units[s.activeUnit];
}

}  // namespace vgl

extern "C" void vglUseContext(intptr_t context) { vgl::currentContext = context; }
