// The GL 1.1 subset (webgl/GL11.h) against Mesa's fixed-function pipeline:
// each case makes the same calls once through libGL and once through the
// library in the same context, then the pictures must agree within a level
// or two and the queried state (matrices, current attributes, capabilities,
// masks) must be equal exactly. A failing picture saves both.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "compat/wgl.h"
#include "tests/support/GlTest.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"
#include "webgl/GL11.h"

namespace {

// Many cases give corner positions as plain numbers that fit this size, such as 118 by 86 in
// blendCase, so a change here means going through them as well.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// The calls the cases make, by their name without gl.
#define VGL_TEST_CALLS(X)                                                                                       \
    X(MatrixMode) X(LoadIdentity) X(Ortho) X(Frustum) X(Translatef) X(Rotatef) X(Scalef) X(Begin) X(End)         \
    X(Vertex2f) X(Vertex3f) X(TexCoord2f) X(Color3f) X(Color4f) X(EnableClientState) X(DisableClientState)       \
    X(VertexPointer) X(TexCoordPointer) X(DrawElements) X(GenTextures) X(DeleteTextures) X(BindTexture)          \
    X(TexImage2D) X(TexParameteri) X(TexEnvi) X(PixelStorei) X(Enable) X(Disable) X(IsEnabled) X(BlendFunc)      \
    X(DepthFunc) X(DepthMask) X(CullFace) X(FrontFace) X(ColorMask) X(Clear) X(ClearColor) X(ClearDepth)         \
    X(Viewport) X(Scissor) X(GetIntegerv) X(GetFloatv) X(GetBooleanv) X(PushMatrix) X(PopMatrix) X(PushAttrib)     \
    X(PopAttrib) X(ActiveTexture) X(TexEnvfv) X(GetTexEnviv) X(GetTexEnvfv)

// One function pointer for each name in the list above. A case written against this table runs
// unchanged through libGL or through the library, depending on which table it is handed.
struct Gl {
// The type is taken from libGL's own declaration, so a library function with a different signature
// fails to compile in library().
#define VGL_MEMBER(name) decltype(&::gl##name) name;
    VGL_TEST_CALLS(VGL_MEMBER)
#undef VGL_MEMBER
    PFNGLMULTITEXCOORD2FARBPROC MultiTexCoord2fARB;
    // The two ARB entry points stand outside the list because they are looked up at run time by
    // name. MultiTexCoordSetsUnitZero is the case that calls them.
    PFNGLACTIVETEXTUREARBPROC ActiveTextureARB;
};

Gl mesa() {
// Members are filled by position: the same list lays out the struct and its values, so the order
// agrees by itself. Each expansion ends in a comma, which lets the two looked-up pointers follow
// directly as the last members.
#define VGL_MESA(name) &::gl##name,
    // The extension's entry points as the show finds them.
    return Gl{VGL_TEST_CALLS(VGL_MESA) reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(
                  wglGetProcAddress("glMultiTexCoord2fARB")),
              reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(wglGetProcAddress("glActiveTextureARB"))};
#undef VGL_MESA
}

Gl library() {
// The same expansion with the vgl names. The lookup strings keep their gl spelling, so both paths
// ask for an entry point by the same name.
#define VGL_LIBRARY(name) &::vgl##name,
    return Gl{VGL_TEST_CALLS(VGL_LIBRARY) reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(
                  vglGetProcAddress("glMultiTexCoord2fARB")),
              reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(vglGetProcAddress("glActiveTextureARB"))};
#undef VGL_LIBRARY
}

// Both paths draw in one context, so state one path leaves would hide a call
// the other forgot to pass on: before each path the context's own state is
// set to values no case uses.
void scramble() {
    // These are direct gl calls, not calls through a table, so the library is not told of them. If
    // it skipped a call in reset because the value seemed to be set already, the context would
    // keep what is set here and the picture would differ.
    glViewport(3, 5, 7, 9);
    glScissor(1, 2, 3, 4);
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST}) glEnable(cap);
    // With depth writes off and the colour mask below half closed, even the clear at the end of
    // reset goes wrong unless both masks were passed on first.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_NEVER);
    glCullFace(GL_FRONT_AND_BACK);
    glFrontFace(GL_CW);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glBlendFunc(GL_DST_ALPHA, GL_SRC_COLOR);
    glClearColor(0.9f, 0.8f, 0.7f, 0.6f);
    glClearDepth(0.25);
}

// The texture environment's parameters a unit keeps, with their initial values.
struct EnvParameter {
    // The label under which query stores the value, after a "unit 0 " or "unit 1 " prefix.
    const char* name;
    GLenum pname;
    GLenum initial;
};

// reset writes this table and query reads it back, so an entry added here is both initialised and
// compared. The environment colour is not in it because it takes four floats and goes through
// TexEnvfv and GetTexEnvfv.
const EnvParameter kEnvParameters[] = {
    {"GL_TEXTURE_ENV_MODE", GL_TEXTURE_ENV_MODE, GL_MODULATE}, {"GL_COMBINE_RGB", GL_COMBINE_RGB, GL_MODULATE},
    {"GL_COMBINE_ALPHA", GL_COMBINE_ALPHA, GL_MODULATE},       {"GL_SOURCE0_RGB", GL_SOURCE0_RGB, GL_TEXTURE},
    {"GL_SOURCE1_RGB", GL_SOURCE1_RGB, GL_PREVIOUS},           {"GL_SOURCE2_RGB", GL_SOURCE2_RGB, GL_CONSTANT},
    {"GL_OPERAND0_RGB", GL_OPERAND0_RGB, GL_SRC_COLOR},        {"GL_OPERAND1_RGB", GL_OPERAND1_RGB, GL_SRC_COLOR},
    {"GL_OPERAND2_RGB", GL_OPERAND2_RGB, GL_SRC_ALPHA},        {"GL_SOURCE0_ALPHA", GL_SOURCE0_ALPHA, GL_TEXTURE},
    {"GL_SOURCE1_ALPHA", GL_SOURCE1_ALPHA, GL_PREVIOUS},       {"GL_SOURCE2_ALPHA", GL_SOURCE2_ALPHA, GL_CONSTANT},
    {"GL_OPERAND0_ALPHA", GL_OPERAND0_ALPHA, GL_SRC_ALPHA},    {"GL_OPERAND1_ALPHA", GL_OPERAND1_ALPHA, GL_SRC_ALPHA},
    {"GL_OPERAND2_ALPHA", GL_OPERAND2_ALPHA, GL_SRC_ALPHA},
};

// A known state for every case: the defaults a fresh context has, the
// picture cleared to a colour no case draws.
void reset(const Gl& gl) {
    // What an earlier case left pushed.
    auto depth = [&](GLenum pname) {
        // The stacks are emptied before any value is set, because a pop brings old values back and
        // would undo the settings below. The depth is asked anew each time, as cases leave
        // different amounts: MatrixStacks leaves the modelview stack at 3, PushedAttribStaysPushed
        // leaves one attribute group.
        GLint value = 0;
        gl.GetIntegerv(pname, &value);
        return value;
    };
    while (depth(GL_ATTRIB_STACK_DEPTH) > 0) gl.PopAttrib();
    // PopMatrix works on the stack that the matrix mode selects. A matrix stack keeps its bottom
    // entry, so it is empty at depth 1, while the attribute stack is empty at 0.
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        gl.MatrixMode(mode);
        while (depth(mode == GL_PROJECTION ? GL_PROJECTION_STACK_DEPTH : GL_MODELVIEW_STACK_DEPTH) > 1) gl.PopMatrix();
    }
    gl.Viewport(0, 0, kWidth, kHeight);
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_TEXTURE_2D}) gl.Disable(cap);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LESS);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CCW);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.BlendFunc(GL_ONE, GL_ZERO);
    // Unit 0 comes last on purpose: the loop leaves it active, and the bind after the loop and the
    // cases themselves rely on that.
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        gl.ActiveTexture(unit);
        gl.Disable(GL_TEXTURE_2D);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        for (const EnvParameter& p : kEnvParameters) gl.TexEnvi(GL_TEXTURE_ENV, p.pname, static_cast<GLint>(p.initial));
        const float transparent[4] = {0, 0, 0, 0};
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, transparent);
    }
    // GL's default. makeTexture sets 1 and leaves it so, which would otherwise carry over into the
    // next case.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.Color4f(1, 1, 1, 1);
    gl.TexCoord2f(0, 0);
    gl.ClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    gl.ClearDepth(1.0);
    // Comes last because a clear obeys the colour mask, the depth mask, the scissor test and the
    // clear values, all of which had to be set first.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A BGRA picture whose every texel differs from its neighbours in each
// channel, alpha included, so that a wrong texel, filter or swizzle shows.
std::vector<uint8_t> pattern(int width, int height) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes a texel, rows one after another from the first. The first row uploaded
            // lies at t = 0, which texturedQuad's usual 0 to 1 range puts at the top of the
            // picture.
            uint8_t* t = &texels[(static_cast<size_t>(y) * width + x) * 4];
            // Runs from 40 to 240 across the row: a width of 4 gives 40, 106, 173 and 240. The max
            // keeps a picture one texel wide from dividing by zero.
            t[0] = static_cast<uint8_t>(40 + 200 * x / std::max(1, width - 1));   // blue
            t[1] = static_cast<uint8_t>(30 + 190 * y / std::max(1, height - 1));  // green
            t[2] = static_cast<uint8_t>((x + y) % 2 ? 230 : 20);                  // red
            // Takes the steps 60, 120, 180 and 240. Along the first row x * 3 modulo 4 runs 0, 3,
            // 2, 1, so the alphas are 60, 240, 180 and 120.
            t[3] = static_cast<uint8_t>(60 + 180 * ((x * 3 + y) % 4) / 3);        // alpha
        }
    return texels;
}

// The cases fill this by position, as in {5, 3, GL_RGBA8, GL_LINEAR, GL_REPEAT}, so the order of
// the members is part of its use.
struct TextureSetup {
    int width = 4;
    int height = 4;
    GLint internalFormat = GL_RGBA8;
    GLenum filter = GL_LINEAR;
    GLenum wrap = GL_REPEAT;
};

// Returns with the texture bound to the active unit and the unpack alignment at 1. The caller has
// to delete the name.
GLuint makeTexture(const Gl& gl, const TextureSetup& setup) {
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(setup.filter));
    // The minifying filter has to be set: GL's default asks for mipmaps, and with the single level
    // uploaded here the texture would be incomplete and not be applied.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(setup.filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(setup.wrap));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(setup.wrap));
    const std::vector<uint8_t> texels = pattern(setup.width, setup.height);
    // GL copies the texels during the call, so the vector may go at return. With GL_RGB8 the alpha
    // in the data is dropped and the texture reads as opaque.
    gl.TexImage2D(GL_TEXTURE_2D, 0, setup.internalFormat, setup.width, setup.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  texels.data());
    return name;
}

void pixelOrtho(const Gl& gl) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // One unit is one pixel, with 0,0 at the top left and y growing downward. The modelview matrix
    // is not reset here; it is the identity that reset left, and it is the current one on return.
    gl.Ortho(0, kWidth, kHeight, 0, -1, 1);
    gl.MatrixMode(GL_MODELVIEW);
}

// The show's projection: a frustum from -1 to 1 at distance 1.
void showFrustum(const Gl& gl) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // At distance d the view spans -d to d both ways, so x = 1 at z = -2 lands halfway between the
    // centre and the right edge.
    gl.Frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10000.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
}

// A quad over most of the picture with texture coordinates from s0,t0 to s1,t1.
void texturedQuad(const Gl& gl, float s0, float t0, float s1, float t1) {
    // Expects the projection of pixelOrtho. The quad covers x 8 to 120 and y 8 to 88, and the
    // margin around it keeps the clear colour, so that a shifted edge shows.
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(s0, t0);
    gl.Vertex2f(8, 8);
    gl.TexCoord2f(s0, t1);
    gl.Vertex2f(8, kHeight - 8);
    gl.TexCoord2f(s1, t1);
    gl.Vertex2f(kWidth - 8, kHeight - 8);
    gl.TexCoord2f(s1, t0);
    gl.Vertex2f(kWidth - 8, 8);
    gl.End();
}

// A textured quad under one environment mode, the colour half transparent and tinted.
void envCase(const Gl& gl, GLenum mode, GLint internalFormat, bool blend) {
    pixelOrtho(gl);
    GLuint texture = makeTexture(gl, {4, 4, internalFormat, GL_NEAREST, GL_REPEAT});
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(mode));
    // The picture comparison leaves out the alpha channel, so the alpha an environment mode
    // produces shows only through blending.
    if (blend) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.Color4f(0.9f, 0.5f, 0.25f, 0.6f);
    texturedQuad(gl, 0, 0, 1, 1);
    // Deleting a bound texture puts binding 0 in its place. query compares the bindings, and the
    // two paths need not have been given the same texture name.
    gl.DeleteTextures(1, &texture);
}

void wrapCase(const Gl& gl, TextureSetup setup, float from, float to) {
    pixelOrtho(gl);
    GLuint texture = makeTexture(gl, setup);
    gl.Enable(GL_TEXTURE_2D);
    // Replace passes the texel through as it is, so a difference comes from wrapping or filtering
    // and not from the current colour.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The t range ends earlier than the s range, so the axes wrap differently and a mix-up shows:
    // from -1 to 2, s runs over three repeats and t, ending at 1.5, over two and a half.
    texturedQuad(gl, from, from, to, to * 0.75f);
    gl.DeleteTextures(1, &texture);
}

// A grid of triangles like the blob's mesh: positions and texture
// coordinates from client arrays, 32-bit indices, `first` unused vertices
// before it (so that indices can pass 65535).
void meshCase(const Gl& gl, uint32_t first) {
    constexpr int kColumns = 12, kRows = 9;
    static std::vector<float> positions, texCoords;
    static std::vector<uint32_t> indices;
    // Refilled on every call. The vertices before `first` are all zero, so an index cut to 16 bits
    // finds no shape there: 70000 would become 4464, one of these zeros.
    positions.assign(static_cast<size_t>(first + kColumns * kRows) * 3, 0.0f);
    texCoords.assign(static_cast<size_t>(first + kColumns * kRows) * 2, 0.0f);
    indices.clear();
    for (int j = 0; j < kRows; ++j)
        for (int k = 0; k < kColumns; ++k) {
            const size_t v = first + static_cast<size_t>(j * kColumns + k);
            // Points on a unit sphere. The first and last columns share their positions but have s
            // = 0 and s = 2, so the texture goes round twice with a seam, and the first and last
            // rows each shrink to a pole.
            const float phi = 6.2831853f * k / (kColumns - 1), theta = 3.14159265f * j / (kRows - 1);
            positions[v * 3] = std::sin(theta) * std::cos(phi);
            positions[v * 3 + 1] = std::cos(theta);
            positions[v * 3 + 2] = std::sin(theta) * std::sin(phi);
            texCoords[v * 2] = static_cast<float>(k) / (kColumns - 1) * 2.0f;
            texCoords[v * 2 + 1] = static_cast<float>(j) / (kRows - 1);
        }
    for (int j = 0; j + 1 < kRows; ++j)
        for (int k = 0; k + 1 < kColumns; ++k) {
            // The corners of one grid cell, split along the line from b to c. With `first` 0 the
            // first cell is 0, 1, 12, 13 and gives the triangles 0, 12, 1 and 1, 12, 13. There are
            // 8 by 11 cells, hence 528 indices.
            const uint32_t a = first + j * kColumns + k, b = a + 1, c = a + kColumns, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) indices.push_back(i);
        }
    showFrustum(gl);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // The triangles wind counter-clockwise seen from inside the sphere, so culling back faces
    // leaves its far wall in the picture.
    gl.Enable(GL_CULL_FACE);
    GLuint texture = makeTexture(gl, {8, 4, GL_RGB8, GL_LINEAR, GL_REPEAT});
    gl.Enable(GL_TEXTURE_2D);
    gl.Translatef(0.1f, -0.05f, -2.5f);
    // Fixed inputs, so both paths turn by the same amounts: about -5.8 degrees round x here and
    // about 30.6 round y on the next line.
    gl.Rotatef(std::sin(1234.0f * 0.0005f) * -10.0f, 1, 0, 0);
    gl.Rotatef(std::sin(1234.0f * 0.000046860358f) * 10.0f + 30.0f, 0, 1, 0);
    gl.Color3f(0.8f, 0.9f, 1.0f);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The stride of 12 bytes written out here and the 0 given for the texture coordinates both
    // mean tightly packed, so both spellings are tried.
    gl.VertexPointer(3, GL_FLOAT, 3 * sizeof(float), positions.data());
    gl.TexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    // The arrays are client memory read by this call, so the vectors must keep their size and
    // place from the pointer calls above until here.
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DeleteTextures(1, &texture);
}

// Two overlapping quads, the nearer drawn first.
void depthCase(const Gl& gl, GLenum func, bool writeDepth) {
    showFrustum(gl);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(func);
    // With writes off the buffer keeps the cleared 1.0, so under GL_LEQUAL every strip passes and
    // a later one covers an earlier one whatever their distances.
    gl.DepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    // Three strips: near, far, then near again. The translation at the end of the loop adds up, so
    // they start at x offsets 0, 0.3 and 0.6. Under GL_GREATER none passes, since no depth is
    // above the cleared 1.0, and both pictures keep the background.
    for (float z : {-1.5f, -2.0f, -1.5f}) {
        gl.Color3f(z == -2.0f ? 0.1f : 0.9f, 0.7f, z == -2.0f ? 0.9f : 0.2f);
        gl.Begin(GL_TRIANGLE_STRIP);
        gl.Vertex3f(-1.0f, 0.8f, z);
        gl.Vertex3f(-0.9f, -0.6f, z + 0.3f);
        gl.Vertex3f(0.7f, 0.9f, z - 0.2f);
        gl.Vertex3f(0.8f, -0.7f, z);
        gl.End();
        gl.Translatef(0.3f, 0.1f, 0.0f);
    }
}

// Both windings side by side.
void cullCase(const Gl& gl, GLenum face, GLenum front) {
    pixelOrtho(gl);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(face);
    gl.FrontFace(front);
    // pixelOrtho turns y over, so winding has to be judged as seen on screen. The red triangle
    // runs counter-clockwise and the green one clockwise: culling GL_BACK with GL_CCW keeps the
    // red one, while culling GL_FRONT, or naming GL_CW as front, keeps the green one.
    gl.Begin(GL_TRIANGLES);
    gl.Color3f(1, 0.2f, 0.2f);
    gl.Vertex2f(10, 10);
    gl.Vertex2f(10, 80);
    gl.Vertex2f(60, 10);
    gl.Color3f(0.2f, 1, 0.2f);
    gl.Vertex2f(70, 10);
    gl.Vertex2f(120, 10);
    gl.Vertex2f(70, 80);
    gl.End();
}

void blendCase(const Gl& gl, GLenum source, GLenum destination) {
    pixelOrtho(gl);
    // The ground is drawn with blending still off, so its colours and its alpha, 1.0 at the left
    // falling to 0.2 at the right, are stored as given and serve as varied destination values.
    gl.Begin(GL_QUADS);
    gl.Color4f(0.8f, 0.3f, 0.1f, 1.0f);
    gl.Vertex2f(0, 0);
    gl.Vertex2f(0, kHeight);
    gl.Color4f(0.1f, 0.6f, 0.9f, 0.2f);
    gl.Vertex2f(kWidth, kHeight);
    gl.Vertex2f(kWidth, 0);
    gl.End();
    gl.Enable(GL_BLEND);
    gl.BlendFunc(source, destination);
    gl.Begin(GL_TRIANGLE_STRIP);
    // The alpha differs at each corner, 0, 0.4, 0.8 and 1, so a single picture runs through the
    // whole range of source factors.
    gl.Color4f(0.2f, 0.9f, 0.5f, 0.0f);
    gl.Vertex2f(10, 10);
    gl.Color4f(0.9f, 0.2f, 0.7f, 0.4f);
    gl.Vertex2f(10, 86);
    gl.Color4f(0.5f, 0.5f, 0.1f, 0.8f);
    gl.Vertex2f(118, 10);
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Vertex2f(118, 86);
    gl.End();
}

// The sprite layer's calls at some time of its tracks.
void spriteCase(const Gl& gl, float x, float y, float s, float angle, float opacity) {
    showFrustum(gl);
    gl.ClearColor(1, 1, 1, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    GLuint texture = makeTexture(gl, {16, 8, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE});
    gl.Enable(GL_TEXTURE_2D);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // z = -1 is the near plane, where the view spans -1 to 1, so at scale 1 the quad is half the
    // picture wide and high.
    gl.Translatef(x, y, -1.0f);
    // The calls multiply from the right, so a corner is rotated first, then scaled, then moved.
    // The factor 0 for z changes nothing for the flat quad but makes the queried matrix singular.
    gl.Scalef(s, s, 0.0f);
    gl.Rotatef(angle, 0.0f, 0.0f, 1.0f);
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Color4f(1.0f, 1.0f, 1.0f, opacity);
    gl.Begin(GL_TRIANGLE_STRIP);
    gl.TexCoord2f(0.0f, 0.0f);
    gl.Vertex2f(-0.5f, 0.5f);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex2f(-0.5f, -0.5f);
    gl.TexCoord2f(1.0f, 0.0f);
    gl.Vertex2f(0.5f, 0.5f);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex2f(0.5f, -0.5f);
    gl.End();
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.DeleteTextures(1, &texture);
}

// The sprite layer's weighing for the multiply and screen modes: unit 0
// modulates the texture by the colour, unit 1 (the same texture, used for
// nothing) weighs that by its alpha, toward white or toward black.
void weighedCase(const Gl& gl, bool towardWhite, GLenum source, GLenum destination) {
    // An uneven ground, drawn before texturing and blending are on, because multiply and screen
    // can only be judged against what is already there.
    pixelOrtho(gl);
    gl.Begin(GL_QUADS);
    gl.Color3f(0.2f, 0.7f, 0.5f);
    gl.Vertex2f(0, 0);
    gl.Vertex2f(0, kHeight);
    gl.Color3f(0.9f, 0.4f, 0.1f);
    gl.Vertex2f(kWidth, kHeight);
    gl.Vertex2f(kWidth, 0);
    gl.End();
    GLuint texture = makeTexture(gl, {5, 3, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE});
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.Enable(GL_TEXTURE_2D);
    // Unit 1 has to be enabled and have a complete texture bound, or GL skips its environment
    // stage, even though no source below reads its texel.
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    if (towardWhite) {
        const float white[4] = {1, 1, 1, 1};
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
        // Interpolate gives source 0 * source 2 + source 1 * (1 - source 2), here colour * alpha +
        // white * (1 - alpha). A colour of 0.3 at alpha 0.7 becomes 0.51; at alpha 0 it becomes
        // white, which a multiplying blend leaves without effect.
        gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PREVIOUS);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    } else {
        // Colour times alpha, so 0.3 at alpha 0.7 becomes 0.21. At alpha 0 the result is black,
        // which adds nothing under the screen factors.
        gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    }
    // The alpha of unit 0 goes through unchanged; the modulate that is the default here would
    // multiply it by unit 1's texel.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(source, destination);
    gl.Color4f(0.9f, 0.55f, 0.3f, 0.7f);
    texturedQuad(gl, -0.2f, -0.1f, 1.1f, 1.3f);
    gl.DeleteTextures(1, &texture);
}

// One unit combining the texture with the colour and a constant through
// every source and operand kind (the weighing above uses two of them).
void combineCase(const Gl& gl, GLenum function, GLenum alphaFunction) {
    pixelOrtho(gl);
    GLuint texture = makeTexture(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT});
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const float constant[4] = {0.25f, 0.5f, 1.5f, 0.6f};  // clamped to 1 when set
    gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    // With GL_INTERPOLATE, source 2 is 1 minus the constant's alpha, 0.4, so the result is 0.4 *
    // (1 - texel) + 0.6 * colour: a texel of 0.25 under a colour of 0.5 gives 0.6.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(function));
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_ONE_MINUS_SRC_COLOR);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
    // The alpha has a function of its own. Source 0 is 1 - 0.6 = 0.4, so GL_REPLACE gives 0.4
    // everywhere and GL_MODULATE 0.4 times the texel's alpha. Operands 1 and 2 keep the
    // GL_SRC_ALPHA set in reset.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alphaFunction));
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_PRIMARY_COLOR);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Begin(GL_QUADS);
    gl.Color4f(1.0f, 0.2f, 0.4f, 0.9f);
    gl.TexCoord2f(0, 0);
    gl.Vertex2f(8, 8);
    gl.Color4f(0.1f, 0.8f, 0.6f, 0.3f);
    gl.TexCoord2f(0, 1.5f);
    gl.Vertex2f(8, kHeight - 8);
    gl.TexCoord2f(1.5f, 1.5f);
    gl.Vertex2f(kWidth - 8, kHeight - 8);
    gl.Color4f(0.7f, 0.7f, 0.1f, 0.6f);
    gl.TexCoord2f(1.5f, 0);
    gl.Vertex2f(kWidth - 8, 8);
    gl.End();
    gl.DeleteTextures(1, &texture);
}

// Two states far apart in every item the layers' attribute groups hold:
// `first` is pushed with `mask`, the second set over it, then popped. What
// the groups did not hold stays as the second state set it; a quad drawn
// after shows the state in the picture too.
void setEverything(const Gl& gl, bool first, GLuint texture) {
    // Picks between the two values in each formula: the red below is 0.8 in the first state and
    // 0.3 in the second.
    const float k = first ? 1.0f : 0.0f;
    gl.Color4f(0.3f + 0.5f * k, 0.8f - 0.4f * k, 0.5f, 0.6f + 0.3f * k);
    gl.TexCoord2f(0.1f + k, 0.7f - k);
    (first ? gl.Enable : gl.Disable)(GL_BLEND);
    (first ? gl.Disable : gl.Enable)(GL_DEPTH_TEST);
    (first ? gl.Enable : gl.Disable)(GL_CULL_FACE);
    (first ? gl.Disable : gl.Enable)(GL_SCISSOR_TEST);
    gl.BlendFunc(first ? GL_SRC_ALPHA : GL_ONE, first ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    gl.ClearColor(0.1f * k, 0.5f, 0.9f - 0.3f * k, 1.0f);
    // Only green differs, so the second state's mask, where it stays, shows as a missing green
    // channel.
    gl.ColorMask(GL_TRUE, first ? GL_TRUE : GL_FALSE, GL_TRUE, GL_TRUE);
    gl.DepthFunc(first ? GL_LEQUAL : GL_GREATER);
    gl.DepthMask(first ? GL_FALSE : GL_TRUE);
    gl.ClearDepth(first ? 0.75 : 0.5);
    gl.CullFace(first ? GL_FRONT : GL_BACK);
    gl.FrontFace(first ? GL_CW : GL_CCW);
    gl.ActiveTexture(GL_TEXTURE1);
    (first ? gl.Enable : gl.Disable)(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, first ? texture : 0);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, first ? GL_COMBINE : GL_DECAL);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, first ? GL_INTERPOLATE : GL_REPLACE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, first ? GL_CONSTANT : GL_TEXTURE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, first ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_COLOR);
    const float colour[4] = {0.2f + 0.6f * k, 0.4f, 0.9f - 0.5f * k, 0.5f};
    gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    // The first state goes on to unit 0, the second stays on unit 1. So the active unit itself
    // differs, and the lines after this set unit 0 in the first state but overwrite unit 1's mode
    // in the second, leaving unit 0 as the first state had it.
    gl.ActiveTexture(first ? GL_TEXTURE0 : GL_TEXTURE1);
    (first ? gl.Enable : gl.Disable)(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, first ? texture : 0);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, first ? GL_REPLACE : GL_MODULATE);
    // Comes last so that the two states also end in different matrix modes, which is what
    // GL_TRANSFORM_BIT has to bring back.
    gl.MatrixMode(first ? GL_PROJECTION : GL_MODELVIEW);
}

void attribCase(const Gl& gl, GLbitfield mask) {
    pixelOrtho(gl);
    GLuint texture = makeTexture(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT});
    setEverything(gl, true, texture);
    gl.PushAttrib(mask);
    setEverything(gl, false, texture);
    gl.PopAttrib();
    // Cleared after the pop, so the clear colour, the clear depth, the masks and the scissor
    // switch that the pop left all act on the picture.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLint mode = 0;
    // The mode left by the pop is kept here and put back after drawing, so that query still sees
    // it.
    gl.GetIntegerv(GL_MATRIX_MODE, &mode);
    gl.MatrixMode(GL_MODELVIEW);
    gl.Begin(GL_TRIANGLES);
    gl.TexCoord2f(0, 0);
    gl.Vertex2f(10, 10);
    gl.TexCoord2f(0, 1);
    gl.Vertex2f(10, 80);
    gl.TexCoord2f(1, 0);
    gl.Vertex2f(110, 20);
    gl.End();
    gl.MatrixMode(static_cast<GLenum>(mode));
    // The two paths' names differ: the bindings show in the picture above.
    gl.DeleteTextures(1, &texture);
}

// Nested pushes on both stacks; what is left is queried and drawn with.
void matrixStackCase(const Gl& gl) {
    pixelOrtho(gl);
    // Depths on the modelview stack: 2 here, 3 after the next push, back to 2 at the first pop,
    // and 3 again at the end. Projection goes to 2 and returns to 1.
    gl.PushMatrix();
    gl.Translatef(30, 20, 0);
    gl.PushMatrix();
    gl.Rotatef(25, 0, 0, 1);
    gl.Scalef(2, 2, 1);
    gl.MatrixMode(GL_PROJECTION);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.Color3f(0.9f, 0.2f, 0.2f);
    gl.Begin(GL_TRIANGLES);
    gl.Vertex2f(0, 0);
    gl.Vertex2f(0.5f, 0);
    gl.Vertex2f(0, 0.5f);
    gl.End();
    gl.PopMatrix();
    gl.MatrixMode(GL_PROJECTION);
    // Brings the pixel projection back over the identity loaded above. With the modelview popped
    // to the plain translation by 30,20, the green triangle has its corners at 30,20, 70,20 and
    // 30,60 in pixels.
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
    gl.Color3f(0.2f, 0.9f, 0.3f);
    gl.Begin(GL_TRIANGLES);
    gl.Vertex2f(0, 0);
    gl.Vertex2f(40, 0);
    gl.Vertex2f(0, 40);
    gl.End();
    // Left pushed on purpose: query then compares the depth of 3 and the scaled matrix on top, and
    // the next reset pops them.
    gl.PushMatrix();
    gl.Scalef(3, 1, 1);
}

// `draw` is a plain function pointer, so a lambda given for it cannot capture anything; a case
// gets all it needs from its Gl argument or from constants.
struct Case {
    const char* name;
    void (*draw)(const Gl& gl);
};

// Named by the case, so that test names stay the same from run to run.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A name serves as the test's name and as part of the picture files' names, so it must be unique
// and keep to letters, digits and underscores, as GoogleTest asks.
const Case kCases[] = {
    {"OrthoQuadsSmoothColour",
     [](const Gl& gl) {
         pixelOrtho(gl);
         gl.Begin(GL_QUADS);
         gl.Color3f(1, 0, 0);
         gl.Vertex2f(4, 4);
         gl.Color3f(0, 1, 0);
         gl.Vertex2f(4, 60);
         gl.Color3f(0, 0, 1);
         gl.Vertex2f(60, 60);
         gl.Color3f(1, 1, 0);
         gl.Vertex2f(60, 4);
         gl.Color4f(0.3f, 0.6f, 0.9f, 1);
         gl.Vertex2f(70, 30);
         gl.Vertex2f(70, 90);
         gl.Vertex2f(124, 90);
         gl.Vertex2f(124, 30);
         gl.Vertex2f(1, 1);  // a partial quad draws nothing
         gl.End();
     }},
    {"ColourOutOfRangeIsClamped",
     [](const Gl& gl) {
         pixelOrtho(gl);
         gl.Begin(GL_TRIANGLE_STRIP);
         // Fixed-function GL clamps the colour at the corner, before it is spread over the
         // triangle. Red then runs from 1 to 0 and is 0.5 halfway; clamped only at each pixel it
         // would be 0.75 there.
         gl.Color4f(2.0f, -1.0f, 0.5f, 1.0f);
         gl.Vertex2f(0, 0);
         gl.Vertex2f(0, kHeight);
         gl.Color4f(-0.5f, 1.5f, 3.0f, 1.0f);
         gl.Vertex2f(kWidth, 0);
         gl.Vertex2f(kWidth, kHeight);
         gl.End();
     }},
    {"MatricesTranslateRotateScale",
     [](const Gl& gl) {
         showFrustum(gl);
         gl.Translatef(0.2f, -0.1f, -3.0f);
         gl.Rotatef(23.5f, 0, 0, 1);
         gl.Rotatef(-12.25f, 1, 0, 0);
         gl.Rotatef(40.0f, 0, -1, 0);
         gl.Rotatef(17.0f, 0.3f, 0.5f, -0.8f);
         gl.Scalef(1.5f, 0.75f, 2.0f);
         gl.Color3f(0.9f, 0.6f, 0.1f);
         gl.Begin(GL_QUADS);
         gl.Vertex3f(-1, -1, 0.2f);
         gl.Vertex3f(1, -1, -0.2f);
         gl.Vertex3f(1, 1, 0.1f);
         gl.Vertex3f(-1, 1, 0);
         gl.End();
     }},
    {"MatricesOrthoAndNegativeAxes",
     [](const Gl& gl) {
         gl.MatrixMode(GL_PROJECTION);
         gl.LoadIdentity();
         gl.Ortho(-2.5, 3.0, -1.75, 2.0, -4.0, 7.0);
         gl.Rotatef(-33.0f, 0, 0, -1);
         gl.MatrixMode(GL_MODELVIEW);
         gl.Rotatef(71.0f, -1, 0, 0);
         // Edge inputs: an angle of 0, then an axis of length 0, which cannot be normalised
         // without dividing by zero. The modelview matrix queried afterwards must still equal
         // Mesa's exactly.
         gl.Rotatef(0.0f, 1, 1, 1);
         gl.Rotatef(10.0f, 0, 0, 0);
         gl.Scalef(2.0f, 1.0f, 1.0f);
         gl.Translatef(0.25f, 0.5f, 0.0f);
         gl.Color3f(0.2f, 0.8f, 0.4f);
         gl.Begin(GL_TRIANGLES);
         gl.Vertex2f(-1, -1);
         gl.Vertex2f(1, -0.5f);
         gl.Vertex2f(0, 1);
         gl.End();
     }},
    {"EnvModulateRgba", [](const Gl& gl) { envCase(gl, GL_MODULATE, GL_RGBA8, true); }},
    {"EnvModulateRgb", [](const Gl& gl) { envCase(gl, GL_MODULATE, GL_RGB8, true); }},
    {"EnvReplaceRgba", [](const Gl& gl) { envCase(gl, GL_REPLACE, GL_RGBA8, true); }},
    {"EnvReplaceRgbKeepsColourAlpha", [](const Gl& gl) { envCase(gl, GL_REPLACE, GL_RGB8, true); }},
    {"EnvDecalRgba", [](const Gl& gl) { envCase(gl, GL_DECAL, GL_RGBA8, true); }},
    {"EnvDecalRgb", [](const Gl& gl) { envCase(gl, GL_DECAL, GL_RGB8, false); }},
    {"TexturingOffIgnoresTheTexture",
     [](const Gl& gl) {
         pixelOrtho(gl);
         GLuint texture = makeTexture(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT});
         gl.Color3f(0.4f, 0.5f, 0.6f);
         texturedQuad(gl, 0, 0, 1, 1);
         gl.DeleteTextures(1, &texture);
     }},
    {"MipmapFilterWithoutLevelsIsIncomplete",
     [](const Gl& gl) {
         pixelOrtho(gl);
         GLuint texture = makeTexture(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT});
         // This filter needs the 2 by 2 and 1 by 1 levels as well, and only the 4 by 4 one is
         // uploaded. GL then draws as if texturing were off, so the quad is the plain current
         // colour.
         gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         gl.Enable(GL_TEXTURE_2D);
         gl.Color3f(0.7f, 0.2f, 0.5f);
         texturedQuad(gl, 0, 0, 1, 1);
         gl.DeleteTextures(1, &texture);
     }},
    {"RepeatNearestPowerOfTwo", [](const Gl& gl) { wrapCase(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT}, -1, 2); }},
    {"RepeatLinearPowerOfTwo", [](const Gl& gl) { wrapCase(gl, {8, 4, GL_RGBA8, GL_LINEAR, GL_REPEAT}, -1, 2); }},
    {"RepeatLinearOddSize", [](const Gl& gl) { wrapCase(gl, {5, 3, GL_RGBA8, GL_LINEAR, GL_REPEAT}, -0.7f, 1.9f); }},
    {"ClampToEdgeLinear",
     [](const Gl& gl) { wrapCase(gl, {4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE}, -0.5f, 1.5f); }},
    {"ClampToEdgeNearestOddSize",
     [](const Gl& gl) { wrapCase(gl, {3, 5, GL_RGB8, GL_NEAREST, GL_CLAMP_TO_EDGE}, -0.5f, 1.5f); }},
    {"ClampNearest", [](const Gl& gl) { wrapCase(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_CLAMP}, -0.5f, 1.5f); }},
    {"ClampLinearReachesTheBorder",
     [](const Gl& gl) { wrapCase(gl, {4, 4, GL_RGBA8, GL_LINEAR, GL_CLAMP}, -0.5f, 1.5f); }},
    {"ClampBorderOfRgbIsOpaque",
     [](const Gl& gl) {
         // Modulated and blended, so that the border's alpha shows.
         pixelOrtho(gl);
         GLuint texture = makeTexture(gl, {4, 4, GL_RGB8, GL_LINEAR, GL_CLAMP});
         gl.Enable(GL_TEXTURE_2D);
         gl.Enable(GL_BLEND);
         gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         gl.Color4f(1.0f, 1.0f, 1.0f, 0.8f);
         // GL_CLAMP stops the coordinate at 0 or 1, where the linear filter takes half its weight
         // from the border colour, so the border reaches all of the quad that lies outside 0 to 1.
         texturedQuad(gl, -0.5f, -0.5f, 1.5f, 1.5f);
         gl.DeleteTextures(1, &texture);
     }},
    {"BgraRowsOfOddWidth",
     [](const Gl& gl) {
         // Three texels a row at alignment 1, and the same at alignment 8 from padded rows.
         pixelOrtho(gl);
         gl.Enable(GL_TEXTURE_2D);
         gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
         GLuint textures[2];
         gl.GenTextures(2, textures);
         const std::vector<uint8_t> tight = pattern(3, 2);
         // A row of three texels is 12 bytes, which alignment 8 rounds up to 16, so two rows take
         // 32. The second row is copied to offset 16, and the 0xEE filling turns up in the picture
         // if a row is read from the wrong place.
         std::vector<uint8_t> padded(16 * 2, 0xEE);
         std::copy(tight.begin(), tight.begin() + 12, padded.begin());
         std::copy(tight.begin() + 12, tight.end(), padded.begin() + 16);
         for (int i = 0; i < 2; ++i) {
             gl.BindTexture(GL_TEXTURE_2D, textures[i]);
             gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
             gl.PixelStorei(GL_UNPACK_ALIGNMENT, i == 0 ? 1 : 8);
             gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                           i == 0 ? tight.data() : padded.data());
             gl.Begin(GL_QUADS);
             // The two quads lie side by side, from x 4 to 60 and from 68 to 124, and should look
             // alike.
             const float left = i == 0 ? 4.0f : 68.0f;
             gl.TexCoord2f(0, 0);
             gl.Vertex2f(left, 4);
             gl.TexCoord2f(0, 1);
             gl.Vertex2f(left, 90);
             gl.TexCoord2f(1, 1);
             gl.Vertex2f(left + 56, 90);
             gl.TexCoord2f(1, 0);
             gl.Vertex2f(left + 56, 4);
             gl.End();
         }
         gl.DeleteTextures(2, textures);
     }},
    {"BlendSourceAlpha", [](const Gl& gl) { blendCase(gl, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }},
    {"BlendAdditive", [](const Gl& gl) { blendCase(gl, GL_ONE, GL_ONE); }},
    {"BlendAlphaSaturate", [](const Gl& gl) { blendCase(gl, GL_SRC_ALPHA_SATURATE, GL_ONE); }},
    {"BlendDestinationColour", [](const Gl& gl) { blendCase(gl, GL_DST_COLOR, GL_ZERO); }},
    {"DepthLess", [](const Gl& gl) { depthCase(gl, GL_LESS, true); }},
    {"DepthLessOrEqualWithoutWrites", [](const Gl& gl) { depthCase(gl, GL_LEQUAL, false); }},
    {"DepthGreater", [](const Gl& gl) { depthCase(gl, GL_GREATER, true); }},
    {"CullBack", [](const Gl& gl) { cullCase(gl, GL_BACK, GL_CCW); }},
    {"CullFront", [](const Gl& gl) { cullCase(gl, GL_FRONT, GL_CCW); }},
    {"CullBackClockwise", [](const Gl& gl) { cullCase(gl, GL_BACK, GL_CW); }},
    {"DrawElements32BitIndices", [](const Gl& gl) { meshCase(gl, 0); }},
    {"DrawElementsIndicesAbove65535", [](const Gl& gl) { meshCase(gl, 70000); }},
    {"SpriteHalfTransparent", [](const Gl& gl) { spriteCase(gl, 0.1f, -0.2f, 1.3f, -10.0f, 0.55f); }},
    {"SpriteOpaqueScaledDown", [](const Gl& gl) { spriteCase(gl, -0.3f, 0.25f, 0.6f, 37.0f, 1.0f); }},
    {"MultiTexCoordSetsUnitZero",
     [](const Gl& gl) {
         pixelOrtho(gl);
         GLuint texture = makeTexture(gl, {4, 4, GL_RGBA8, GL_NEAREST, GL_REPEAT});
         gl.Enable(GL_TEXTURE_2D);
         // 0x84C0 is GL_TEXTURE0, so the coordinates given below go to the unit that TexCoord2f
         // sets.
         gl.ActiveTextureARB(0x84C0);
         gl.Begin(GL_TRIANGLE_STRIP);
         gl.MultiTexCoord2fARB(0x84C0, 0.1f, 0.1f);
         gl.Vertex2f(8, 8);
         gl.MultiTexCoord2fARB(0x84C0, 0.1f, 0.9f);
         gl.Vertex2f(8, 88);
         gl.MultiTexCoord2fARB(0x84C0, 0.9f, 0.1f);
         gl.Vertex2f(120, 8);
         gl.MultiTexCoord2fARB(0x84C0, 0.6f, 0.7f);
         gl.Vertex2f(120, 88);
         gl.End();
         gl.DeleteTextures(1, &texture);
     }},
    {"BlendModeAdd", [](const Gl& gl) { blendCase(gl, GL_SRC_ALPHA, GL_ONE); }},
    {"BlendModeMultiply", [](const Gl& gl) { blendCase(gl, GL_ZERO, GL_SRC_COLOR); }},
    {"BlendModeScreen", [](const Gl& gl) { blendCase(gl, GL_ONE_MINUS_DST_COLOR, GL_ONE); }},
    {"SecondUnitWeighsTowardWhiteForMultiply", [](const Gl& gl) { weighedCase(gl, true, GL_ZERO, GL_SRC_COLOR); }},
    {"SecondUnitWeighsByAlphaForScreen",
     [](const Gl& gl) { weighedCase(gl, false, GL_ONE_MINUS_DST_COLOR, GL_ONE); }},
    {"CombineInterpolateEverySource", [](const Gl& gl) { combineCase(gl, GL_INTERPOLATE, GL_MODULATE); }},
    {"CombineModulateAndReplace", [](const Gl& gl) { combineCase(gl, GL_MODULATE, GL_REPLACE); }},
    {"CombineReplaceAndInterpolate", [](const Gl& gl) { combineCase(gl, GL_REPLACE, GL_INTERPOLATE); }},
    {"PopAttribTheLayersGroups",
     [](const Gl& gl) {
         attribCase(gl, GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT |
                            GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
     }},
    {"PopAttribCurrent", [](const Gl& gl) { attribCase(gl, GL_CURRENT_BIT); }},
    {"PopAttribEnable", [](const Gl& gl) { attribCase(gl, GL_ENABLE_BIT); }},
    {"PopAttribColourBuffer", [](const Gl& gl) { attribCase(gl, GL_COLOR_BUFFER_BIT); }},
    {"PopAttribDepthBuffer", [](const Gl& gl) { attribCase(gl, GL_DEPTH_BUFFER_BIT); }},
    {"PopAttribPolygon", [](const Gl& gl) { attribCase(gl, GL_POLYGON_BIT); }},
    {"PopAttribTexture", [](const Gl& gl) { attribCase(gl, GL_TEXTURE_BIT); }},
    {"PopAttribTransform", [](const Gl& gl) { attribCase(gl, GL_TRANSFORM_BIT); }},
    {"PushedAttribStaysPushed",
     [](const Gl& gl) {
         gl.PushAttrib(GL_CURRENT_BIT);
         gl.PushAttrib(GL_ENABLE_BIT);
         // Pops the group pushed last, GL_ENABLE_BIT. The other stays, so query finds an attribute
         // depth of 1 on both paths and the next reset has to empty it.
         gl.PopAttrib();
     }},
    {"MatrixStacks", matrixStackCase},
    {"ScissoredClearAndColourMask",
     [](const Gl& gl) {
         gl.Enable(GL_SCISSOR_TEST);
         // Window coordinates count from the bottom left, whatever the projection: the box is x 10
         // to 59 and y 20 to 49, counted upward.
         gl.Scissor(10, 20, 50, 30);
         gl.ClearColor(0.9f, 0.1f, 0.6f, 1.0f);
         gl.Clear(GL_COLOR_BUFFER_BIT);
         gl.Disable(GL_SCISSOR_TEST);
         // Green is closed, so the triangle changes red and blue only and the green of the ground
         // shows through, 0.1 inside the cleared box and 0.3 outside it.
         gl.ColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
         // With both matrices the identity, -1 to 1 fills this viewport, so the triangle covers
         // its lower left half.
         gl.Viewport(40, 10, 80, 60);
         gl.Color3f(0.3f, 1.0f, 0.2f);
         gl.Begin(GL_TRIANGLES);
         gl.Vertex2f(-1, -1);
         gl.Vertex2f(1, -1);
         gl.Vertex2f(-1, 1);
         gl.End();
     }},
};

// Everything a case can leave behind that the library answers for, by the
// query's name (integers and enums are exact as floats).
using Queried = std::map<std::string, std::vector<double>>;

Queried query(const Gl& gl) {
    Queried q;
    auto floats = [&](const char* name, GLenum pname, int n) {
        // Room for a matrix, the largest answer asked for; `n` says how many of the values are
        // kept. The two helpers below have room for four.
        float values[16] = {};
        gl.GetFloatv(pname, values);
        q[name].assign(values, values + n);
    };
    auto integers = [&](const char* name, GLenum pname, int n) {
        GLint values[4] = {};
        gl.GetIntegerv(pname, values);
        q[name].assign(values, values + n);
    };
    auto booleans = [&](const char* name, GLenum pname, int n) {
        GLboolean values[4] = {};
        gl.GetBooleanv(pname, values);
        q[name].assign(values, values + n);
    };
    floats("GL_MODELVIEW_MATRIX", GL_MODELVIEW_MATRIX, 16);
    floats("GL_PROJECTION_MATRIX", GL_PROJECTION_MATRIX, 16);
    floats("GL_CURRENT_COLOR", GL_CURRENT_COLOR, 4);
    floats("GL_CURRENT_TEXTURE_COORDS", GL_CURRENT_TEXTURE_COORDS, 4);
    floats("GL_COLOR_CLEAR_VALUE", GL_COLOR_CLEAR_VALUE, 4);
    floats("GL_DEPTH_CLEAR_VALUE", GL_DEPTH_CLEAR_VALUE, 1);
    integers("GL_MATRIX_MODE", GL_MATRIX_MODE, 1);
    integers("GL_VIEWPORT", GL_VIEWPORT, 4);
    integers("GL_SCISSOR_BOX", GL_SCISSOR_BOX, 4);
    integers("GL_BLEND_SRC", GL_BLEND_SRC, 1);
    integers("GL_BLEND_DST", GL_BLEND_DST, 1);
    integers("GL_DEPTH_FUNC", GL_DEPTH_FUNC, 1);
    integers("GL_CULL_FACE_MODE", GL_CULL_FACE_MODE, 1);
    integers("GL_FRONT_FACE", GL_FRONT_FACE, 1);
    integers("GL_UNPACK_ALIGNMENT", GL_UNPACK_ALIGNMENT, 1);
    booleans("GL_COLOR_WRITEMASK", GL_COLOR_WRITEMASK, 4);
    booleans("GL_DEPTH_WRITEMASK", GL_DEPTH_WRITEMASK, 1);
    const std::pair<const char*, GLenum> caps[] = {{"GL_BLEND", GL_BLEND},           {"GL_DEPTH_TEST", GL_DEPTH_TEST},
                                                   {"GL_CULL_FACE", GL_CULL_FACE},   {"GL_SCISSOR_TEST", GL_SCISSOR_TEST},
                                                   {"GL_TEXTURE_2D", GL_TEXTURE_2D}, {"GL_STENCIL_TEST", GL_STENCIL_TEST}};
    for (const auto& [name, cap] : caps) q[std::string("enabled ") + name] = {static_cast<double>(gl.IsEnabled(cap))};
    integers("GL_BLEND_SRC_RGB", GL_BLEND_SRC_RGB, 1);
    integers("GL_BLEND_DST_RGB", GL_BLEND_DST_RGB, 1);
    integers("GL_BLEND_SRC_ALPHA", GL_BLEND_SRC_ALPHA, 1);
    integers("GL_BLEND_DST_ALPHA", GL_BLEND_DST_ALPHA, 1);
    integers("GL_BLEND_EQUATION", GL_BLEND_EQUATION, 1);
    // The same mask as asked for above as a boolean, here through GetIntegerv, to compare the
    // conversion as well.
    integers("GL_DEPTH_WRITEMASK as integer", GL_DEPTH_WRITEMASK, 1);
    integers("GL_MODELVIEW_STACK_DEPTH", GL_MODELVIEW_STACK_DEPTH, 1);
    integers("GL_PROJECTION_STACK_DEPTH", GL_PROJECTION_STACK_DEPTH, 1);
    integers("GL_ATTRIB_STACK_DEPTH", GL_ATTRIB_STACK_DEPTH, 1);
    integers("GL_ACTIVE_TEXTURE", GL_ACTIVE_TEXTURE, 1);
    // Every unit's own state, the active unit put back after.
    GLint active = GL_TEXTURE0;
    // The active unit was recorded above, before the loop changes it. It is put back at the end,
    // so that asking leaves the state as it was.
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (int unit = 0; unit < 2; ++unit) {
        gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        const std::string prefix = "unit " + std::to_string(unit) + " ";
        // The unit prefix keeps these entries apart from the ones above, which describe whichever
        // unit the case left active.
        q[prefix + "enabled GL_TEXTURE_2D"] = {static_cast<double>(gl.IsEnabled(GL_TEXTURE_2D))};
        integers((prefix + "GL_TEXTURE_BINDING_2D").c_str(), GL_TEXTURE_BINDING_2D, 1);
        floats((prefix + "GL_CURRENT_TEXTURE_COORDS").c_str(), GL_CURRENT_TEXTURE_COORDS, 4);
        for (const EnvParameter& p : kEnvParameters) {
            GLint value = 0;
            gl.GetTexEnviv(GL_TEXTURE_ENV, p.pname, &value);
            q[prefix + p.name] = {static_cast<double>(value)};
        }
        float colour[4] = {};
        gl.GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        q[prefix + "GL_TEXTURE_ENV_COLOR"].assign(colour, colour + 4);
    }
    gl.ActiveTexture(static_cast<GLenum>(active));
    return q;
}

std::string describe(const std::vector<double>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += ' ';
        // Six decimals, while the comparison is exact: two values that differ further down read
        // the same in the message.
        text += std::to_string(values[i]);
    }
    return text;
}

RgbaPicture toPicture(const std::vector<uint32_t>& bgra) {
    RgbaPicture picture{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The pixels start with the bottom row and a PNG with the top one, so row 0 of the
            // picture is taken from row 95. A pixel holds blue in its lowest byte, then green,
            // then red.
            const uint32_t p = bgra[static_cast<size_t>(kHeight - 1 - y) * kWidth + x];
            uint8_t* out = &picture.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            // Written as opaque, so the saved picture shows the colours that were compared,
            // whatever alpha was drawn.
            out[3] = 255;
        }
    return picture;
}

class AgainstMesa : public GlTest, public ::testing::WithParamInterface<Case> {};

// Every pixel within 2 levels per channel: interpolation, filtering and
// blending round differently by a level or two; edges fall on the same pixels.
constexpr int kTolerance = 2;

TEST_P(AgainstMesa, SamePictureAndState) {
    const Case& c = GetParam();
    const Gl reference = mesa(), ours = library();
    // Each path runs the same order: scramble, reset, draw, query, read back. The results are
    // copies, so the second path may draw over the first one's picture.
    scramble();
    reset(reference);
    c.draw(reference);
    const Queried expectedState = query(reference);
    const std::vector<uint32_t> expected = readPixels(0, 0, kWidth, kHeight);
    // An assertion, because a refused reference call leaves nothing to measure against. The same
    // check for the library only records a failure, so that the comparisons below still run and
    // help to find the cause.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the reference calls were refused";

    scramble();
    reset(ours);
    c.draw(ours);
    const Queried actualState = query(ours);
    const std::vector<uint32_t> actual = readPixels(0, 0, kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the library made a call the context refused";

    for (const auto& [name, expectedValues] : expectedState) {
        // Both maps come from the same query function and so have the same keys; at() would throw
        // if one were missing.
        const std::vector<double>& actualValues = actualState.at(name);
        EXPECT_TRUE(actualValues == expectedValues)
            << name << ": " << describe(actualValues) << " instead of " << describe(expectedValues);
    }

    int worst = 0, beyond = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        int diff = 0;
        // Blue, green and red; the alpha byte above them is left out. A pixel counts by its worst
        // channel, not by a sum: differences of 2, 2 and 1 are within the tolerance, a single 3 is
        // not.
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((actual[i] >> shift) & 0xFF), e = static_cast<int>((expected[i] >> shift) & 0xFF);
            diff = std::max(diff, std::abs(a - e));
        }
        worst = std::max(worst, diff);
        if (diff > kTolerance) ++beyond;
    }
    const bool same = beyond == 0;
    // The variable only has to exist, whatever its value; then the pictures of passing cases are
    // saved too.
    if (!same || std::getenv("VELTA_WEBGL_KEEP_PICTURES")) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(binaryDir()) / "test-output";
        fs::create_directories(folder);
        for (const auto& [kind, pixels] : {std::pair{"mesa", &expected}, std::pair{"library", &actual}}) {
            const RgbaPicture picture = toPicture(*pixels);
            const std::string path = (folder / (std::string("webgl-") + c.name + "." + kind + ".png")).string();
            writePng(path, picture.width, picture.height, 4, picture.rgba.data(), nullptr);
        }
    }
    EXPECT_TRUE(same) << beyond << " pixels more than " << kTolerance << " levels apart (worst " << worst
                      << "); both pictures are in test-output/webgl-" << c.name << ".*.png";
}

// Gives each case a test of its own under its name, such as
// Cases/AgainstMesa.SamePictureAndState/DepthLess, which a test filter can pick out.
INSTANTIATE_TEST_SUITE_P(Cases, AgainstMesa, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
