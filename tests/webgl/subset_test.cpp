// The edges of the GL 1.1 subset (webgl/GL11.h): the extension registry
// finds GL_ARB_multitexture and all its entry points through the library,
// those entry points set what Mesa's set, and every call outside the subset
// aborts naming the call and its argument.
#include <GL/gl.h>
#include <GL/glext.h>

#include <ostream>
#include <string>
#include <vector>

#include "compat/wgl.h"
#include "platform/GLExtensions.h"
#include "tests/support/GlTest.h"
#include "webgl/GL11.h"

namespace {

class Subset : public GlTest {};

TEST_F(Subset, TheRegistryLoadsMultitextureFromTheLibrary) {
    // The strings come from the library and not from the context, so the registry sees the
    // extensions the library offers, whatever Mesa itself lists.
    GLStrings strings;
    strings.extensions = reinterpret_cast<const char*>(vglGetString(GL_EXTENSIONS));
    strings.version = reinterpret_cast<const char*>(vglGetString(GL_VERSION));
    strings.renderer = reinterpret_cast<const char*>(vglGetString(GL_RENDERER));
    strings.vendor = reinterpret_cast<const char*>(vglGetString(GL_VENDOR));
    // The resolver handed over here is the one the loop below asks again, which is why the
    // pointers can be compared for equality.
    GLExtensions extensions(strings, vglGetProcAddress);
    EXPECT_EQ(extensions.loadExtension("GL_ARB_multitexture"), 1);
    // Relies on the name table and the loaded pointers sharing one order: entry i of each must be
    // the same function.
    for (int32_t i = 0; i < GLExtensions::kMultitextureCount; ++i) {
        const char* name = kMultitextureEntryPoints[i];
        // Checked apart from the equality below, which would also hold if both lookups gave null.
        EXPECT_NE(extensions.multitexture()[i], nullptr) << name;
        EXPECT_EQ(extensions.multitexture()[i], vglGetProcAddress(name)) << name;
    }
    // Nothing the library does not implement is offered.
    EXPECT_EQ(extensions.loadExtension("GL_EXT_compiled_vertex_array"), 0);
    EXPECT_EQ(extensions.loadExtension("GL_ARB_vertex_program"), 0);
    EXPECT_EQ(vglGetProcAddress("glLockArraysEXT"), nullptr);
    // The library does have a glBegin, but as a core call it is not handed out by name, just as
    // wglGetProcAddress gives null for core 1.1 functions.
    EXPECT_EQ(vglGetProcAddress("glBegin"), nullptr);
    // The space is part of the check: a version such as 1.10 would not pass.
    EXPECT_EQ(std::string(strings.version).substr(0, 4), "1.1 ");
    EXPECT_NE(std::string(strings.renderer).find(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
              std::string::npos)
        << "the renderer string names the context underneath";
    // Starting from 0 makes a query that writes nothing fail. The answer of 2 fits the cases
    // further down, where 0x84C2, the third unit, is refused.
    GLint units = 0;
    vglGetIntegerv(0x84E2, &units);  // GL_MAX_TEXTURE_UNITS_ARB
    EXPECT_EQ(units, 2);
}

// Every glMultiTexCoord*ARB form on unit 0 sets the coordinate its name
// says, the components it does not give being 0, 0, 1. (Mesa's own entry
// points keep a component an earlier, longer call gave until a vertex
// flushes them, so the GL rule is the reference here, not Mesa.)
TEST_F(Subset, MultiTexCoordFormsSetUnitZerosCoordinate) {
    // One entry point under test: its name, a function that calls it with fixed arguments, and the
    // four components the current coordinate must then hold.
    struct Form {
        const char* name;
        // PROC carries no argument types, so each lambda casts the pointer back to its real
        // signature before calling. That signature must match the name's count, letter and v; a
        // call through the wrong type is undefined. The lambdas capture nothing, which lets them
        // convert to a plain function pointer.
        void (*call)(PROC);
        float expected[4];
    };
    // Being a constexpr constant, it can be used inside the lambdas without a capture. Units are
    // numbered upwards from here, so 0x84C1 is unit 1.
    constexpr GLenum kUnit0 = 0x84C0;
// Builds the eight forms for one type: one to four components, each by value and by array. L is
// the letter in the name and T the matching argument type. The arguments run from 3 to 22 without
// repeating, so a value left by another form of the same type cannot pass for the right one. They
// are small whole numbers, exact in all four types, which allows the comparison to be exact. The
// last form has no comma after it; the array supplies it.
#define VGL_FORMS(L, T)                                                                                        \
    Form{"glMultiTexCoord1" #L "ARB", [](PROC p) { reinterpret_cast<void (*)(GLenum, T)>(p)(kUnit0, 3); },   \
         {3, 0, 0, 1}},                                                                                         \
        Form{"glMultiTexCoord1" #L "vARB",                                                                     \
             [](PROC p) {                                                                                      \
                 const T v[1] = {4};                                                                           \
                 reinterpret_cast<void (*)(GLenum, const T*)>(p)(kUnit0, v);                                   \
             },                                                                                                \
             {4, 0, 0, 1}},                                                                                    \
        Form{"glMultiTexCoord2" #L "ARB",                                                                      \
             [](PROC p) { reinterpret_cast<void (*)(GLenum, T, T)>(p)(kUnit0, 5, 6); }, {5, 6, 0, 1}},         \
        Form{"glMultiTexCoord2" #L "vARB",                                                                     \
             [](PROC p) {                                                                                      \
                 const T v[2] = {7, 8};                                                                        \
                 reinterpret_cast<void (*)(GLenum, const T*)>(p)(kUnit0, v);                                   \
             },                                                                                                \
             {7, 8, 0, 1}},                                                                                    \
        Form{"glMultiTexCoord3" #L "ARB",                                                                      \
             [](PROC p) { reinterpret_cast<void (*)(GLenum, T, T, T)>(p)(kUnit0, 9, 10, 11); },                \
             {9, 10, 11, 1}},                                                                                  \
        Form{"glMultiTexCoord3" #L "vARB",                                                                     \
             [](PROC p) {                                                                                      \
                 const T v[3] = {12, 13, 14};                                                                  \
                 reinterpret_cast<void (*)(GLenum, const T*)>(p)(kUnit0, v);                                   \
             },                                                                                                \
             {12, 13, 14, 1}},                                                                                 \
        Form{"glMultiTexCoord4" #L "ARB",                                                                      \
             [](PROC p) { reinterpret_cast<void (*)(GLenum, T, T, T, T)>(p)(kUnit0, 15, 16, 17, 18); },        \
             {15, 16, 17, 18}},                                                                                \
        Form{"glMultiTexCoord4" #L "vARB",                                                                     \
             [](PROC p) {                                                                                      \
                 const T v[4] = {19, 20, 21, 22};                                                              \
                 reinterpret_cast<void (*)(GLenum, const T*)>(p)(kUnit0, v);                                   \
             },                                                                                                \
             {19, 20, 21, 22}}
    // Four types of eight forms make 32 entry points.
    const Form forms[] = {VGL_FORMS(d, GLdouble), VGL_FORMS(f, GLfloat), VGL_FORMS(i, GLint), VGL_FORMS(s, GLshort)};
#undef VGL_FORMS
    for (const Form& form : forms) {
        PROC entry = vglGetProcAddress(form.name);
        // Stops the test here, since the next step would call through a null pointer.
        ASSERT_NE(entry, nullptr) << form.name;
        // Puts a value there that no form expects, so a call that does nothing is caught. For
        // example, glMultiTexCoord1fARB must turn -1, -1, 0, 1 into 3, 0, 0, 1, which also shows
        // that it resets the second component.
        vglTexCoord2f(-1, -1);
        form.call(entry);
        float actual[4];
        // Writes four floats, so the array must have room for all of them even when the form gave
        // only one.
        vglGetFloatv(GL_CURRENT_TEXTURE_COORDS, actual);
        // Compared as vectors so that a failure prints all four components on both sides.
        EXPECT_EQ(std::vector<float>(actual, actual + 4), std::vector<float>(form.expected, form.expected + 4))
            << form.name;
    }
}

// The frame read back through the library equals the context's own read,
// in both orders of bytes and with rows padded to the pack alignment.
TEST_F(Subset, ReadPixelsReadsWhatTheContextHolds) {
    // The picture is drawn with plain GL, so the state that could clip, mask or recolour it is set
    // first instead of being taken as found.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    // With both matrices at identity the vertices are already clip coordinates, so corners at -1
    // and 1 cover the whole viewport.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Four vertices in a strip make two triangles that fill the square. Each corner has its own
    // colour and the channels change differently across it, so swapped channels, and rows or
    // columns read in the wrong order, would tend to show in the bytes.
    glBegin(GL_TRIANGLE_STRIP);
    glColor3f(1.0f, 0.0f, 0.2f);
    glVertex2f(-1, -1);
    glColor3f(0.0f, 1.0f, 0.4f);
    glVertex2f(1, -1);
    glColor3f(0.3f, 0.2f, 1.0f);
    glVertex2f(-1, 1);
    glColor3f(0.9f, 0.9f, 0.1f);
    glVertex2f(1, 1);
    glEnd();
    for (GLenum format : {GL_BGRA, GL_RGBA})
        for (GLint alignment : {1, 8}) {
            // A row of 3 pixels takes 12 bytes. At alignment 1 the two rows fill 24 bytes; at
            // alignment 8 the second starts at byte 16 and the data ends at byte 28. The 0xAB
            // filler in the gap and after the end must survive alike in both buffers, so a stray
            // write by the library into either place makes them differ.
            std::vector<uint8_t> expected(64, 0xAB), actual(64, 0xAB);
            glPixelStorei(GL_PACK_ALIGNMENT, alignment);
            // The alignment is given to both sides, so that the two reads lay out their rows by
            // the same rule.
            vglPixelStorei(GL_PACK_ALIGNMENT, alignment);
            glReadPixels(100, 200, 3, 2, format, GL_UNSIGNED_BYTE, expected.data());
            vglReadPixels(100, 200, 3, 2, format, GL_UNSIGNED_BYTE, actual.data());
            EXPECT_EQ(actual, expected) << "format " << format << " alignment " << alignment;
        }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// The call is a plain function pointer, so rows can use lambdas without captures or a named
// function. The message is a regular expression searched for in stderr: special characters in it
// need escaping, and the .* leaves room for wording between the call's name and its argument.
struct Outside {
    const char* name;
    void (*call)();
    const char* message;  // what stderr must say
};

// Named by the case, so that test names stay the same from run to run.
void PrintTo(const Outside& c, std::ostream* out) { *out << c.name; }

// Unlike the other cases, no single call here is refused for its own arguments: the two filters
// are each allowed and only clash when something is drawn. That is why the expected message begins
// with draw and not with the name of a GL call.
void drawWithMixedFilters() {
    GLuint texture = 0;
    vglGenTextures(1, &texture);
    vglBindTexture(GL_TEXTURE_2D, texture);
    const uint32_t texels[2] = {0xFF808080u, 0xFF204060u};
    // Gives level 0 in a format the subset takes, so that the refusals tested in the table for
    // other levels and formats cannot end the case early.
    vglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    vglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    vglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without this the triangle would be drawn untextured and the filters would not matter.
    vglEnable(GL_TEXTURE_2D);
    vglBegin(GL_TRIANGLES);
    vglVertex2f(0, 0);
    vglVertex2f(1, 0);
    vglVertex2f(0, 1);
    vglEnd();
}

// Each row breaks one rule and keeps its other arguments acceptable, so the message can be tied to
// that rule. The constants appear in hexadecimal with at least four digits, as GL_POINTS, which is
// 0, shows with 0x0000. Names must be unique and fit for a test name.
const Outside kOutside[] = {
    {"PointsPrimitive", [] { vglBegin(GL_POINTS); }, "glBegin: .*mode 0x0000"},
    {"BeginInsideBegin",
     [] {
         // The first call is a valid one and opens the primitive; the message wanted below can
         // only come from the second.
         vglBegin(GL_QUADS);
         vglBegin(GL_QUADS);
     },
     "glBegin: .*inside glBegin/glEnd"},
    {"Lighting", [] { vglEnable(GL_LIGHTING); }, "glEnable: .*capability 0x0B50"},
    {"Fog", [] { vglEnable(GL_FOG); }, "glEnable: .*capability 0x0B60"},
    {"TextureGeneration", [] { vglDisable(GL_TEXTURE_GEN_S); }, "glDisable: .*capability 0x0C60"},
    {"StencilTest", [] { vglEnable(GL_STENCIL_TEST); }, "glEnable: .*capability 0x0B90"},
    {"BlendEnvironment", [] { vglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND); }, "glTexEnvi: .*value 0x0BE2"},
    {"MirroredRepeat", [] { vglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x8370); }, "glTexParameteri: .*wrap mode 0x8370"},
    {"MipmapLevel",
     [] { vglTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr); },
     "glTexImage2D: .*level 1"},
    {"RgbSourceFormat",
     [] { vglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr); },
     "glTexImage2D: .*format 0x1907"},
    {"LuminanceTexture",
     [] { vglTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr); },
     "glTexImage2D: .*internal format 0x1909"},
    {"ByteIndices",
     [] {
         // The indices and the mode are in order, which leaves the byte type as the reason to
         // abort.
         const uint8_t indices[3] = {0, 1, 2};
         vglDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
     },
     "glDrawElements: .*index type 0x1401"},
    {"StripElements",
     [] {
         // The reverse of the case above: the index type is accepted here and the strip mode is
         // not.
         const uint32_t indices[3] = {0, 1, 2};
         vglDrawElements(GL_TRIANGLE_STRIP, 3, GL_UNSIGNED_INT, indices);
     },
     "glDrawElements: .*mode 0x0005"},
    {"ShortVertices", [] { vglVertexPointer(3, GL_SHORT, 0, nullptr); }, "glVertexPointer: .*type 0x1402"},
    {"ColourArray", [] { vglEnableClientState(GL_COLOR_ARRAY); }, "glEnableClientState: .*array 0x8076"},
    {"TextureMatrix", [] { vglMatrixMode(GL_TEXTURE); }, "glMatrixMode: .*0x1702"},
    {"ThirdTextureUnit",
     [] { reinterpret_cast<void (*)(GLenum)>(vglGetProcAddress("glActiveTextureARB"))(0x84C2); },
     "glActiveTextureARB: .*texture unit 0x84C2"},
    {"ThirdUnitCoordinate",
     [] {
         // The cast has to spell out the 2f form, a unit and two floats, because the lookup
         // returns an untyped pointer.
         reinterpret_cast<void (*)(GLenum, GLfloat, GLfloat)>(vglGetProcAddress("glMultiTexCoord2fARB"))(0x84C2, 0,
                                                                                                          0);
     },
     "glMultiTexCoord2fARB: .*texture unit 0x84C2"},
    {"SecondClientUnit",
     [] { reinterpret_cast<void (*)(GLenum)>(vglGetProcAddress("glClientActiveTextureARB"))(0x84C1); },
     "glClientActiveTextureARB: .*texture unit 0x84C1"},
    {"ViewportAttributes", [] { vglPushAttrib(GL_CURRENT_BIT | GL_VIEWPORT_BIT); }, "glPushAttrib: .*bits 0x0800"},
    {"AttributeStackOverflow",
     [] {
         // The attribute stack starts empty and holds 16 entries, so 16 pushes fit and the
         // seventeenth goes over.
         for (int i = 0; i < 17; ++i) vglPushAttrib(GL_CURRENT_BIT);
     },
     "glPushAttrib: .*more than 16"},
    {"PopAttribWithoutPush", [] { vglPopAttrib(); }, "glPopAttrib: .*nothing pushed"},
    {"MatrixStackOverflow",
     [] {
         // A matrix stack starts with one matrix on it, so 31 pushes fill its 32 places and the
         // thirty-second goes over. That is why this loop runs exactly to the limit while the
         // attribute loop runs one past it.
         for (int i = 0; i < 32; ++i) vglPushMatrix();
     },
     "glPushMatrix: .*more than 32"},
    {"PopMatrixWithoutPush", [] { vglPopMatrix(); }, "glPopMatrix: .*nothing pushed"},
    {"CombineAdd", [] { vglTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD); }, "glTexEnvi: .*parameter 0x8571 value 0x0104"},
    {"CombineScale", [] { vglTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2); }, "glTexEnvi: .*parameter 0x8573"},
    {"AlphaOperandOfColour",
     [] { vglTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_COLOR); },
     "glTexEnvi: .*parameter 0x8598 value 0x0300"},
    {"BuildMipmaps",
     [] { vgluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, nullptr); },
     "gluBuild2DMipmaps: .*mipmaps"},
    {"ShadingLanguageString", [] { vglGetString(0x8B8C); }, "glGetString: .*name 0x8B8C"},
    {"LightCount",
     [] {
         // A real place for the answer, so that the name asked for is the only thing wrong with
         // the query.
         GLint lights = 0;
         vglGetIntegerv(GL_MAX_LIGHTS, &lights);
     },
     "glGetIntegerv: .*name 0x0D31"},
    {"AccumulationBuffer", [] { vglClear(GL_ACCUM_BUFFER_BIT); }, "glClear: .*mask 0x0200"},
    {"MixedFilters", drawWithMixedFilters, "draw: .*different minification and magnification filters"},
};

// GlTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class OutsideTheSubset : public GlTest, public ::testing::WithParamInterface<Outside> {};

TEST_P(OutsideTheSubset, AbortsNamingTheCall) {
    // Must be set before the death test below. In this style the child process runs the test
    // binary afresh instead of carrying on from a bare fork, which is unreliable once a process
    // has other threads, as a GL driver may start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Outside& c = GetParam();
    // The call runs in the child, so an open glBegin or a filled stack never reaches this process.
    // To pass, the child must die and its stderr must match, for instance, velta-webgl: glEnable:
    // .*capability 0x0B60 for the Fog row; dying with another message fails.
    EXPECT_DEATH(c.call(), std::string("velta-webgl: ") + c.message);
}

// Each row becomes a test of its own, such as Calls/OutsideTheSubset.AbortsNamingTheCall/Fog, so
// one refusal that is missing does not hide the others.
INSTANTIATE_TEST_SUITE_P(Calls, OutsideTheSubset, ::testing::ValuesIn(kOutside),
                         [](const ::testing::TestParamInfo<Outside>& info) { return std::string(info.param.name); });

}  // namespace
