#pragma once
// velta's own OpenGL 1.1 over OpenGL ES 2.0 / WebGL 1: exactly the fixed-function
// subset the show's drawing code calls, drawn with one GLSL ES 1.00 program.
//
// Names. In the web build (__EMSCRIPTEN__, or VELTA_WEBGL_GL_NAMES defined)
// every function below is exported under its OpenGL name (glBegin, ...), so
// the unchanged drawing code links against it; the ES 2.0 calls underneath go
// to emscripten's emscripten_gl* entry points. Natively the same functions
// are named vglBegin, ... (VGL_NAME), so one program can hold both Mesa's
// libGL and this library and compare them; underneath they call libGL's own
// ES 2.0-level entry points (a GL 2.0 context or newer must be current).
//
// The subset (one thread, two texture units; the library's state is kept per
// WebGL context, as GL keeps its own; natively there is one context):
// - Matrices: glMatrixMode (GL_MODELVIEW, GL_PROJECTION), glLoadIdentity,
//   glOrtho, glFrustum, glTranslatef, glRotatef, glScalef, glPushMatrix,
//   glPopMatrix (32 deep each, as Mesa; overflow and underflow abort).
//   Computed in float in the order Mesa computes them, so
//   glGetFloatv(GL_MODELVIEW_MATRIX / GL_PROJECTION_MATRIX) equals Mesa's.
// - Attribute groups: glPushAttrib/glPopAttrib with any of GL_CURRENT_BIT,
//   GL_ENABLE_BIT, GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_POLYGON_BIT,
//   GL_TEXTURE_BIT, GL_TRANSFORM_BIT (16 deep), restoring what of each the
//   library has: the current colour and both units' coordinates; the enables
//   below, both units' texturing; blending, its factors, the clear colour and
//   colour mask; depth test, function, clear value and mask; culling, cull
//   face and front face; both units' bindings and environments and the
//   active unit; the matrix mode. Texture objects' own parameters and the
//   blend equation (never set here) are not saved.
// - Immediate mode: glBegin(GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_QUADS),
//   glEnd, glVertex2f/3f, glTexCoord2f, glColor3f/4f (colours clamped to
//   0..1 as fixed-function lighting-off does). No normals: the show lights
//   nothing, fogs nothing and generates no texture coordinates.
// - Client arrays: glEnableClientState/glDisableClientState(GL_VERTEX_ARRAY,
//   GL_TEXTURE_COORD_ARRAY), glVertexPointer (2-4 GL_FLOAT),
//   glTexCoordPointer (2-4 GL_FLOAT), glDrawElements(GL_TRIANGLES,
//   GL_UNSIGNED_INT); the colour is the current one.
//   32-bit indices are sent as 16-bit ones when every index is below 65536;
//   larger ones need WebGL's OES_element_index_uint (aborts without it).
// - Textures: glGenTextures, glDeleteTextures, glBindTexture(GL_TEXTURE_2D),
//   glTexImage2D(level 0, GL_RGB8 or GL_RGBA8 from GL_BGRA GL_UNSIGNED_BYTE,
//   rows per GL_UNPACK_ALIGNMENT), glTexParameteri
//   (GL_TEXTURE_MIN/MAG_FILTER, GL_TEXTURE_WRAP_S/T: GL_REPEAT,
//   GL_CLAMP_TO_EDGE, GL_CLAMP with its black transparent border), glTexEnvi
//   (GL_TEXTURE_ENV_MODE: GL_MODULATE, GL_REPLACE, GL_DECAL, GL_COMBINE;
//   GL_COMBINE_RGB/ALPHA: GL_REPLACE, GL_MODULATE, GL_INTERPOLATE;
//   GL_SOURCEn_RGB/ALPHA: GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT,
//   GL_PRIMARY_COLOR; GL_OPERANDn_RGB: GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
//   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA; GL_OPERANDn_ALPHA the two alpha
//   ones; no scales), glTexEnvfv (GL_TEXTURE_ENV_COLOR, clamped),
//   glGetTexEnviv/glGetTexEnvfv for those, glEnable/
//   glDisable(GL_TEXTURE_2D), glPixelStorei(GL_UNPACK_ALIGNMENT,
//   GL_PACK_ALIGNMENT). Wrapping and filtering are done in the shader, so any
//   size repeats (WebGL 1 repeats only powers of two). A texture without an
//   image, or with a mipmap minification filter (no levels are ever made),
//   is incomplete: its unit passes on what it was given, as GL says.
//   Different minification and magnification filters abort.
// - Texture units: glActiveTexture / glActiveTextureARB (GL_TEXTURE0,
//   GL_TEXTURE1), each unit with its own texturing, binding, environment
//   and current coordinate (unit 1's set by glMultiTexCoord*ARB; client
//   arrays are unit 0's: glClientActiveTextureARB takes GL_TEXTURE0 only).
// - Raster state: glEnable/glDisable/glIsEnabled(GL_BLEND, GL_DEPTH_TEST,
//   GL_CULL_FACE, GL_SCISSOR_TEST, GL_TEXTURE_2D; glIsEnabled also
//   GL_STENCIL_TEST, GL_COLOR_LOGIC_OP: never on), glBlendFunc,
//   glDepthFunc, glDepthMask, glCullFace, glFrontFace, glColorMask,
//   glClear, glClearColor, glClearDepth, glViewport, glScissor, glFinish,
//   glFlush, glGetError, glReadPixels (GL_RGBA or GL_BGRA, GL_UNSIGNED_BYTE).
// - Queries: glGetString (GL_VENDOR "velta", GL_RENDERER, GL_VERSION "1.1
//   ...", GL_EXTENSIONS "GL_ARB_multitexture GL_EXT_bgra"); glGetIntegerv,
//   glGetFloatv, glGetBooleanv for the names listed at their definition
//   (matrices, current colour and texture coordinate, clear colour, write
//   masks, viewport, scissor box, blend/depth/cull state and the blend
//   factors per colour and alpha, the active unit and its binding, texturing
//   and coordinate, the stack depths, GL_MAX_TEXTURE_UNITS_ARB = 2,
//   GL_MAX_TEXTURE_SIZE, GL_MAX_VIEWPORT_DIMS).
// - GL_ARB_multitexture through vglGetProcAddress (all 34 entry points the
//   extension registry loads): glActiveTextureARB/glClientActiveTextureARB
//   as above, glMultiTexCoord*ARB set a unit's coordinate.
// - gluBuild2DMipmaps exists only so that the texture code links; calling it
//   aborts.
//
// Anything else (another enum, another unit, glBegin inside glBegin) prints
// "velta-webgl: CALL: ..." naming the call and its argument, and aborts: it is
// a fault of the caller, never a silent difference from the native picture.
//
// The web build links velta_webgl in place of any GL library (not
// emscripten's LEGACY_GL_EMULATION) and needs a current WebGL 1 or 2 context
// made with a depth buffer and without alpha (the picture's alpha is not
// meant for the page's compositing). It needs no WebGL extension for the
// show; OES_element_index_uint (enabled by emscripten's default context
// attributes) only for indices above 65535. The platform's wglGetProcAddress
// answers with vglGetProcAddress. The first draw compiles the program; the
// library owns ES state it uses for that (program, array and element buffer
// bindings, attribute arrays 0-3, the unpack and pack alignments; the ES
// active texture unit follows the library's) and leaves
// the program and buffers unbound after each draw.
//
// Errors GL would record for valid-but-refused calls (a zero-width frustum)
// are not recorded: such calls do nothing, and glGetError passes on only the
// ES context's own errors.
#include <GL/gl.h>

#if defined(__EMSCRIPTEN__) || defined(VELTA_WEBGL_GL_NAMES)
#define VGL_NAME(name) gl##name
#define VGLU_NAME(name) glu##name
#else
#define VGL_NAME(name) vgl##name
#define VGLU_NAME(name) vglu##name
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Matrices.
void VGL_NAME(MatrixMode)(GLenum mode);
void VGL_NAME(LoadIdentity)(void);
void VGL_NAME(Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void VGL_NAME(Frustum)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void VGL_NAME(Translatef)(GLfloat x, GLfloat y, GLfloat z);
void VGL_NAME(Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void VGL_NAME(Scalef)(GLfloat x, GLfloat y, GLfloat z);
void VGL_NAME(PushMatrix)(void);
void VGL_NAME(PopMatrix)(void);

// Attribute groups.
void VGL_NAME(PushAttrib)(GLbitfield mask);
void VGL_NAME(PopAttrib)(void);

// Immediate mode.
void VGL_NAME(Begin)(GLenum mode);
void VGL_NAME(End)(void);
void VGL_NAME(Vertex2f)(GLfloat x, GLfloat y);
void VGL_NAME(Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
void VGL_NAME(TexCoord2f)(GLfloat s, GLfloat t);
void VGL_NAME(Color3f)(GLfloat red, GLfloat green, GLfloat blue);
void VGL_NAME(Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// Client arrays.
void VGL_NAME(EnableClientState)(GLenum array);
void VGL_NAME(DisableClientState)(GLenum array);
void VGL_NAME(VertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void VGL_NAME(TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void VGL_NAME(DrawElements)(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

// Textures.
void VGL_NAME(GenTextures)(GLsizei n, GLuint* textures);
void VGL_NAME(DeleteTextures)(GLsizei n, const GLuint* textures);
void VGL_NAME(BindTexture)(GLenum target, GLuint texture);
void VGL_NAME(TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                          GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void VGL_NAME(TexParameteri)(GLenum target, GLenum pname, GLint param);
void VGL_NAME(TexEnvi)(GLenum target, GLenum pname, GLint param);
void VGL_NAME(TexEnvfv)(GLenum target, GLenum pname, const GLfloat* params);
void VGL_NAME(GetTexEnviv)(GLenum target, GLenum pname, GLint* params);
void VGL_NAME(GetTexEnvfv)(GLenum target, GLenum pname, GLfloat* params);
void VGL_NAME(ActiveTexture)(GLenum texture);
void VGL_NAME(PixelStorei)(GLenum pname, GLint param);
GLint VGLU_NAME(Build2DMipmaps)(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                                GLenum type, const void* data);

// Raster state and the framebuffer.
void VGL_NAME(Enable)(GLenum cap);
void VGL_NAME(Disable)(GLenum cap);
GLboolean VGL_NAME(IsEnabled)(GLenum cap);
void VGL_NAME(BlendFunc)(GLenum sfactor, GLenum dfactor);
void VGL_NAME(DepthFunc)(GLenum func);
void VGL_NAME(DepthMask)(GLboolean flag);
void VGL_NAME(CullFace)(GLenum mode);
void VGL_NAME(FrontFace)(GLenum mode);
void VGL_NAME(ColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void VGL_NAME(Clear)(GLbitfield mask);
void VGL_NAME(ClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void VGL_NAME(ClearDepth)(GLclampd depth);
void VGL_NAME(Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
void VGL_NAME(Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
void VGL_NAME(Finish)(void);
void VGL_NAME(Flush)(void);
GLenum VGL_NAME(GetError)(void);
void VGL_NAME(ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                          GLvoid* pixels);

// Queries.
const GLubyte* VGL_NAME(GetString)(GLenum name);
void VGL_NAME(GetIntegerv)(GLenum pname, GLint* params);
void VGL_NAME(GetFloatv)(GLenum pname, GLfloat* params);
void VGL_NAME(GetBooleanv)(GLenum pname, GLboolean* params);

// GL_ARB_multitexture's entry points by name (the 34 of the extension
// registry's table), null for any other name. What the platform's
// wglGetProcAddress returns in the web build.
void (*vglGetProcAddress(const char* name))(void);
// The context the calls that follow go to, by the platform's own id for it
// (the library keeps its state per context, as GL does, and never asks the
// platform which one is current); 0, the start, is the one natively.
void vglUseContext(intptr_t context);

#ifdef __cplusplus
}
#endif
