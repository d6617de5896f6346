/*
 * Turns one macro table of GL signatures into thin inline functions in vgl::es, so that library
 * code can write es::Clear(mask) without knowing which GL sits underneath. The table is expanded
 * with a different row macro for each job: in the web build first to declare the targets, then in
 * both builds to define the wrappers. VGL_ES2_TARGET alone decides which name a wrapper calls. The
 * wrappers keep no state and check nothing, so GL errors stay with the context until GetError is
 * called.
 */
#pragma once
// The back-end: every OpenGL ES 2.0 call the library makes, one row each.
// In the web build a row calls emscripten's emscripten_glNAME (its WebGL
// binding under a second name, since this library owns the plain gl names
// there); natively it calls libGL's glNAME. Private to webgl/.
// The library is compiled with GL_GLEXT_PROTOTYPES (webgl/CMakeLists.txt).
#include <GL/gl.h>
#include <GL/glext.h>

// X(return type, name without gl, parameters, arguments)
#define VGL_ES2_CALLS(X)                                                                                    \
    X(void, ActiveTexture, (GLenum t), (t))                                                                \
    X(void, AttachShader, (GLuint p, GLuint s), (p, s))                                                    \
    X(void, BindAttribLocation, (GLuint p, GLuint i, const GLchar* n), (p, i, n))                          \
    X(void, BindBuffer, (GLenum t, GLuint b), (t, b))                                                      \
    X(void, BindTexture, (GLenum t, GLuint x), (t, x))                                                     \
    X(void, BlendFunc, (GLenum s, GLenum d), (s, d))                                                       \
    X(void, BlendFuncSeparate, (GLenum s, GLenum d, GLenum sa, GLenum da), (s, d, sa, da))                 \
    X(void, BufferData, (GLenum t, GLsizeiptr n, const void* d, GLenum u), (t, n, d, u))                   \
    X(void, Clear, (GLbitfield m), (m))                                                                    \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                        \
    X(void, ClearDepthf, (GLfloat d), (d))                                                                 \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                 \
    X(void, CompileShader, (GLuint s), (s))                                                                \
    X(GLuint, CreateProgram, (void), ())                                                                   \
    X(GLuint, CreateShader, (GLenum t), (t))                                                               \
    X(void, CullFace, (GLenum m), (m))                                                                     \
    X(void, DeleteShader, (GLuint s), (s))                                                                 \
    X(void, DeleteTextures, (GLsizei n, const GLuint* t), (n, t))                                          \
    X(void, DepthFunc, (GLenum f), (f))                                                                    \
    X(void, DepthMask, (GLboolean f), (f))                                                                 \
    X(void, Disable, (GLenum c), (c))                                                                      \
    X(void, DisableVertexAttribArray, (GLuint i), (i))                                                     \
    X(void, DrawArrays, (GLenum m, GLint f, GLsizei n), (m, f, n))                                         \
    X(void, DrawElements, (GLenum m, GLsizei n, GLenum t, const void* i), (m, n, t, i))                    \
    X(void, Enable, (GLenum c), (c))                                                                       \
    X(void, EnableVertexAttribArray, (GLuint i), (i))                                                      \
    X(void, Finish, (void), ())                                                                            \
    X(void, Flush, (void), ())                                                                             \
    X(void, FrontFace, (GLenum m), (m))                                                                    \
    X(void, GenBuffers, (GLsizei n, GLuint* b), (n, b))                                                    \
    X(void, GenTextures, (GLsizei n, GLuint* t), (n, t))                                                   \
    X(void, GetBooleanv, (GLenum p, GLboolean* v), (p, v))                                                 \
    X(GLenum, GetError, (void), ())                                                                        \
    X(void, GetFloatv, (GLenum p, GLfloat* v), (p, v))                                                     \
    X(void, GetIntegerv, (GLenum p, GLint* v), (p, v))                                                     \
    X(void, GetProgramInfoLog, (GLuint p, GLsizei n, GLsizei* l, GLchar* s), (p, n, l, s))                 \
    X(void, GetProgramiv, (GLuint p, GLenum n, GLint* v), (p, n, v))                                       \
    X(void, GetShaderInfoLog, (GLuint p, GLsizei n, GLsizei* l, GLchar* s), (p, n, l, s))                  \
    X(void, GetShaderiv, (GLuint s, GLenum n, GLint* v), (s, n, v))                                        \
    X(const GLubyte*, GetString, (GLenum n), (n))                                                          \
    X(GLint, GetUniformLocation, (GLuint p, const GLchar* n), (p, n))                                      \
    X(GLboolean, IsEnabled, (GLenum c), (c))                                                               \
    X(void, LinkProgram, (GLuint p), (p))                                                                  \
    X(void, PixelStorei, (GLenum p, GLint v), (p, v))                                                      \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* d),             \
      (x, y, w, h, f, t, d))                                                                               \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                               \
    X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* t, const GLint* l), (s, n, t, l))     \
    X(void, TexImage2D,                                                                                    \
      (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum y, const void* p),      \
      (t, l, i, w, h, b, f, y, p))                                                                         \
    X(void, TexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v))                                       \
    X(void, Uniform1f, (GLint l, GLfloat x), (l, x))                                                       \
    X(void, Uniform1fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                 \
    X(void, Uniform1i, (GLint l, GLint x), (l, x))                                                         \
    X(void, Uniform2fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                 \
    X(void, Uniform3fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                 \
    X(void, Uniform4fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                 \
    X(void, UniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))           \
    X(void, UseProgram, (GLuint p), (p))                                                                   \
    X(void, VertexAttrib4fv, (GLuint i, const GLfloat* v), (i, v))                                         \
    X(void, VertexAttribPointer, (GLuint i, GLint s, GLenum t, GLboolean n, GLsizei d, const void* p),     \
      (i, s, t, n, d, p))                                                                                  \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

#ifdef __EMSCRIPTEN__
extern "C" {
// Makes one prototype per row, so the BindBuffer row becomes void emscripten_glBindBuffer (GLenum
// t, GLuint b). With C linkage the symbol carries no parameter types, so a wrong type in a row
// would not show up as an unresolved name; each row has to match the real signature by itself.
#define VGL_ES2_DECLARE(type, name, params, args) type emscripten_gl##name params;
// The whole table expands on this one line, and the semicolon that ends each declaration comes
// from the row macro. The parentheses round a row's parameters keep their commas from splitting
// it: BlendFunc's row is still four macro arguments, with (GLenum s, GLenum d) as one of them.
VGL_ES2_CALLS(VGL_ES2_DECLARE)
#undef VGL_ES2_DECLARE
}
// Pastes the prefix onto the bare row name, so Clear gives emscripten_glClear, the name declared
// just above. Plain glClear would lead back to this library's own exported function instead of
// WebGL's.
#define VGL_ES2_TARGET(name) emscripten_gl##name
#else
// Natively Clear gives ::glClear, and the leading :: looks the name up at global scope although
// the wrapper using it lives in vgl::es. The prototypes come from the two GL headers, so the
// compiler checks each row's arguments against them, and a row whose call they do not declare
// fails to compile.
#define VGL_ES2_TARGET(name) ::gl##name
#endif

namespace vgl::es {
// Each row becomes a complete function: natively CreateShader takes (GLenum t) and returns
// ::glCreateShader (t). One body serves void rows too, because C++ lets a void function return a
// void expression. The inline lets several source files include this header without defining the
// same function twice. A row's two lists must name the same parameters in the same order; swapping
// two of one type, as in BlendFunc, would still compile.
#define VGL_ES2_WRAP(type, name, params, args) \
    inline type name params { return VGL_ES2_TARGET(name) args; }
// VGL_ES2_TARGET is looked up here, when the rows expand, not where VGL_ES2_WRAP is defined, so it
// must still be defined at this point. No semicolon follows, as each row already ends in a
// function body.
VGL_ES2_CALLS(VGL_ES2_WRAP)
#undef VGL_ES2_WRAP
}  // namespace vgl::es
