#include "webgl/State.h"

#include <cstdio>
#include <cstdlib>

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

State& state() {
    static State* instance = new State;  // lives as long as the context it mirrors
    return *instance;
}

Matrix& currentMatrix() {
    State& s = state();
    return s.matrixMode == GL_PROJECTION ? s.projection : s.modelview;
}

}  // namespace vgl
