// glMatrixMode, glLoadIdentity, glOrtho, glFrustum, glTranslatef, glRotatef,
// glScalef, glPushMatrix, glPopMatrix.
#include <string>
#include <vector>

#include "webgl/GL11.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

std::vector<Matrix>& currentStack() {
    State& s = state();
    return s.matrixMode == GL_PROJECTION ? s.projectionStack : s.modelviewStack;
}

}  // namespace

extern "C" {

void VGL_NAME(MatrixMode)(GLenum mode) {
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) unsupported("glMatrixMode", hexName(mode));
    state().matrixMode = mode;
}

void VGL_NAME(LoadIdentity)(void) { currentMatrix() = identityMatrix(); }

// The driver takes the double arguments as floats before building the matrix.
void VGL_NAME(Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    ortho(currentMatrix(), static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
          static_cast<float>(top), static_cast<float>(zNear), static_cast<float>(zFar));
}

void VGL_NAME(Frustum)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                       GLdouble zFar) {
    frustum(currentMatrix(), static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
            static_cast<float>(top), static_cast<float>(zNear), static_cast<float>(zFar));
}

void VGL_NAME(Translatef)(GLfloat x, GLfloat y, GLfloat z) { translate(currentMatrix(), x, y, z); }

void VGL_NAME(Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { rotate(currentMatrix(), angle, x, y, z); }

void VGL_NAME(Scalef)(GLfloat x, GLfloat y, GLfloat z) { scale(currentMatrix(), x, y, z); }

// GL would record a stack overflow or underflow and go on: here it is the
// caller's fault, named.
void VGL_NAME(PushMatrix)(void) {
    std::vector<Matrix>& stack = currentStack();
    if (stack.size() + 1 >= static_cast<size_t>(kMatrixStackDepth))
        unsupported("glPushMatrix", "more than " + std::to_string(kMatrixStackDepth) + " matrices");
    stack.push_back(currentMatrix());
}

void VGL_NAME(PopMatrix)(void) {
    std::vector<Matrix>& stack = currentStack();
    if (stack.empty()) unsupported("glPopMatrix", "nothing pushed");
    currentMatrix() = stack.back();
    stack.pop_back();
}

}  // extern "C"
