/*
 * Checks how GLExtensions decides that an extension is offered and how it fills its tables of
 * entry points. The plain tests hand the registry made-up strings, with no lookup or with
 * fakeLookup, so they open no GL context of their own. The driver tests take a real context from
 * GlTest, because a multitexture load also queries the texture unit count. The fake lookup is
 * steered and observed through the globals missingName and lookups, which outlive a test, so tests
 * set them before relying on them.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/GLExtensions.h"
#include "tests/support/GlTest.h"

namespace {

// One question to hasExtension, which answers with the integers 1 and 0 rather than a bool.
struct WordCase {
    const char* list;
    const char* name;
    int32_t expected;
};

// A plain substring search would pass the prefix and tail cases wrongly, so both ends of a hit
// have to be checked. One bad hit must not end the search either: in the list starting with
// GL_ARB_multitexture_plus, the hit at offset 0 is followed by an underscore, and the real word
// starts at offset 25.
const WordCase kWordCases[] = {
    // one word at the start, one at the end
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "GL_ARB_multitexture", 1},
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "GL_EXT_compiled_vertex_array", 1},
    // a prefix (followed by an underscore) and a tail (preceded by one)
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "GL_ARB", 0},
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "vertex_array", 0},
    // no search for a name with a space or an empty name
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "GL_ARB_multitexture ", 0},
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "GL_ARB_multitexture GL_EXT_compiled_vertex_array", 0},
    {"GL_ARB_multitexture GL_EXT_compiled_vertex_array", "", 0},
    // first found inside a longer word, then as a word of its own
    {"GL_ARB_multitexture_plus GL_ARB_multitexture", "GL_ARB_multitexture", 1},
    {"GL_ARB_multitexture_plus GL_ARB_multitexture GL_X", "GL_ARB_multitexture", 1},
    // every occurrence glued to the end of another word
    {"XGL_ARB_multitexture YGL_ARB_multitexture", "GL_ARB_multitexture", 0},
    // a word in the middle, and a list with a trailing space
    {"GL_A GL_B GL_C", "GL_B", 1},
    {"GL_A GL_B ", "GL_B", 1},
    {"GL_A", "GL_A", 1},
};

TEST(GLExtensionsWords, HasExtensionIsAWholeWordTest) {
    for (const WordCase& c : kWordCases) {
        // The lookup can be null here because the answer depends on the list alone.
        GLExtensions registry(GLStrings{c.list, "1.1", "r", "v"}, nullptr);
        EXPECT_EQ(registry.hasExtension(c.name), c.expected) << "\"" << c.name << "\" in \"" << c.list << "\"";
    }
}

// With no list, loadExtension has to give up before it reaches the lookup, which is null here.
TEST(GLExtensionsWords, WithoutAnExtensionListEveryTestIsNo) {
    GLExtensions registry(GLStrings{}, nullptr);
    EXPECT_EQ(registry.hasExtension("GL_ARB_multitexture"), 0);
    EXPECT_EQ(registry.loadExtension("GL_ARB_multitexture"), 0);
}

// A lookup that hands out a distinct fake address per name and lacks one name.
const char* missingName = nullptr;
// Counts calls, failed ones included. Tests set it to 0 just before the load they measure.
int lookups = 0;
// Only the addresses of these elements are used; their contents are not read, and the resulting
// pointers are compared but not called.
char addresses[GLExtensions::kSlotCount + 8];

// The address depends on the length of the name alone, so names of equal length share one. The
// count goes up before the missing name is tested, so a refused name counts as a lookup too.
PROC fakeLookup(const char* name) {
    ++lookups;
    if (missingName && std::strcmp(name, missingName) == 0) return nullptr;
    return reinterpret_cast<PROC>(&addresses[std::strlen(name) % sizeof addresses]);
}

// Repeats the address formula of fakeLookup without counting or refusing, so expectations leave
// the counter alone. The two formulas must stay the same.
PROC fakeAddressOf(const char* name) { return reinterpret_cast<PROC>(&addresses[std::strlen(name) % sizeof addresses]); }

// Offers the three extensions that have tables, plus GL_NV_other, which has none.
const char* const kAllThree = "GL_ARB_multitexture GL_EXT_compiled_vertex_array GL_ARB_vertex_program GL_NV_other";

TEST(GLExtensionsLoad, AMissingThirteenthVertexProgramEntryGivesTwelveAddressesAndANull) {
    GLExtensions registry(GLStrings{kAllThree, "2.0", "r", "v"}, fakeLookup);
    missingName = nullptr;
    ASSERT_EQ(registry.loadExtension("GL_ARB_vertex_program"), 1);
    const PROC* slots = registry.vertexProgram();
    for (int i = 0; i < GLExtensions::kVertexProgramCount; ++i) ASSERT_NE(slots[i], nullptr) << i;
    PROC lastBefore = slots[GLExtensions::kVertexProgramCount - 1];

    // This name has index 12 in the table, so the second load makes 12 successful lookups and a
    // refused one, 13 in all.
    missingName = "glVertexAttrib4NubARB";
    lookups = 0;
    EXPECT_EQ(registry.loadExtension("GL_ARB_vertex_program"), 0);
    EXPECT_EQ(lookups, 13) << "the walk stops at the first missing entry point";
    // The pointer taken before the second load still shows the current slots, so a reload must
    // refill them in place.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(slots[i], fakeAddressOf(kVertexProgramEntryPoints[i])) << i;
    EXPECT_EQ(slots[12], nullptr);
    EXPECT_EQ(registry.entryPoint("glVertexAttrib4NubARB"), nullptr);
    // A full reload would put the same address here, so this check only tells a kept slot from a
    // cleared one; the count of 13 shows that the walk stopped.
    EXPECT_EQ(slots[GLExtensions::kVertexProgramCount - 1], lastBefore) << "later slots keep what they held";
    missingName = nullptr;
}

// The other two tables must still hold the nulls a new registry starts with.
TEST(GLExtensionsLoad, EachTableFillsOnlyItsOwnSlots) {
    GLExtensions registry(GLStrings{kAllThree, "2.0", "r", "v"}, fakeLookup);
    missingName = nullptr;
    EXPECT_EQ(registry.loadExtension("GL_EXT_compiled_vertex_array"), 1);
    EXPECT_EQ(registry.compiledVertexArray()[0], fakeAddressOf("glLockArraysEXT"));
    EXPECT_EQ(registry.entryPoint("glUnlockArraysEXT"), fakeAddressOf("glUnlockArraysEXT"));
    for (int i = 0; i < GLExtensions::kMultitextureCount; ++i) EXPECT_EQ(registry.multitexture()[i], nullptr);
    for (int i = 0; i < GLExtensions::kVertexProgramCount; ++i) EXPECT_EQ(registry.vertexProgram()[i], nullptr);
}

TEST(GLExtensionsLoad, UnofferedOrTablelessExtensionsLoadNothing) {
    // The second word merely begins with a known name, so it must not count as an offer of that
    // extension.
    GLExtensions registry(GLStrings{"GL_NV_other GL_EXT_compiled_vertex_array_x", "2.0", "r", "v"}, fakeLookup);
    lookups = 0;
    EXPECT_EQ(registry.loadExtension("GL_NV_other"), 0) << "offered, but no table here";
    EXPECT_EQ(registry.loadExtension("GL_EXT_compiled_vertex_array"), 0) << "not a whole word of the list";
    EXPECT_EQ(registry.loadExtension("GL_ARB_multitexture"), 0);
    // Zero lookups shows that all three requests were turned down before any entry point was asked
    // for.
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(registry.maxTextureUnits, 0) << "the unit count is queried only by a multitexture load";
}

// Pins the table order that index-based callers rely on. Eight multitexture names for each of four
// coordinate counts fill 0 to 31, so the two active-texture names follow at 32 and 33.
TEST(GLExtensionsTables, TheTablesHaveTheirDocumentedShape) {
    EXPECT_STREQ(kMultitextureEntryPoints[0], "glMultiTexCoord1dARB");
    EXPECT_STREQ(kMultitextureEntryPoints[7], "glMultiTexCoord1svARB");
    EXPECT_STREQ(kMultitextureEntryPoints[31], "glMultiTexCoord4svARB");
    EXPECT_STREQ(kMultitextureEntryPoints[32], "glActiveTextureARB");
    EXPECT_STREQ(kMultitextureEntryPoints[33], "glClientActiveTextureARB");
    EXPECT_STREQ(kVertexProgramEntryPoints[12], "glVertexAttrib4NubARB");
    EXPECT_STREQ(kVertexProgramEntryPoints[61], "glIsProgramARB");
    EXPECT_STREQ(kCompiledVertexArrayEntryPoints[1], "glUnlockArraysEXT");
}

// On the real driver (Mesa's software renderer).
class GLExtensionsDriverTest : public GlTest {};

TEST_F(GLExtensionsDriverTest, ReadsTheDriversStringsAndLoadsMultitexture) {
    GLExtensions registry;
    ASSERT_NE(registry.extensions(), nullptr);
    // Compares pointers, not text: the registry must hand back the driver's own string and not a
    // copy.
    EXPECT_EQ(registry.extensions(), reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    EXPECT_NE(registry.version(), nullptr);
    EXPECT_NE(registry.renderer(), nullptr);
    EXPECT_NE(registry.vendor(), nullptr);
    ASSERT_EQ(registry.hasExtension("GL_ARB_multitexture"), 1);
    EXPECT_EQ(registry.loadExtension("GL_ARB_multitexture"), 1);
    EXPECT_NE(registry.entryPoint("glActiveTextureARB"), nullptr);
    GLint units = 0;
    glGetIntegerv(0x84E2, &units);
    EXPECT_GE(units, 2);
    EXPECT_EQ(registry.maxTextureUnits, units);
}

TEST_F(GLExtensionsDriverTest, TheTextureUnitCountIsQueriedEvenWhenTheMultitextureLoadFails) {
    GLint units = 0;
    glGetIntegerv(0x84E2, &units);
    // A count of at least 2 cannot be confused with the 0 of a registry that never queried.
    ASSERT_GE(units, 2);

    GLExtensions registry(GLStrings{kAllThree, "2.0", "r", "v"}, fakeLookup);
    missingName = "glMultiTexCoord2fARB";
    EXPECT_EQ(registry.loadExtension("GL_ARB_multitexture"), 0);
    // Put back right after the load, so a failing check below cannot leave the name missing for
    // later tests.
    missingName = nullptr;
    EXPECT_EQ(registry.maxTextureUnits, units);
    EXPECT_EQ(registry.entryPoint("glMultiTexCoord2fARB"), nullptr);
    // This is the first entry in the table, so it was filled before the walk met the missing name.
    EXPECT_NE(registry.entryPoint("glMultiTexCoord1dARB"), nullptr);
}

}  // namespace
