/*
 * Answers extension queries from the driver strings held since construction and gathers entry
 * points into one slot array shared by three tables. loadExtension goes through hasExtension
 * first, then picks the table by extension name and writes from its firstSlot; entryPoint walks
 * the same tables to turn a GL name back into a slot.
 */
#include "platform/GLExtensions.h"

#include <GL/gl.h>

#include <cstring>

namespace {

constexpr GLenum kMaxTextureUnits = 0x84E2;  // GL_MAX_TEXTURE_UNITS_ARB

struct Table {
    const char* extension;
    const char* const* names;
    int32_t count;
    int32_t firstSlot;
};

// Each range starts where the one before ends: slots 0, 34 and 36.
const Table kTables[] = {
    {"GL_ARB_multitexture", kMultitextureEntryPoints, GLExtensions::kMultitextureCount, 0},
    {"GL_EXT_compiled_vertex_array", kCompiledVertexArrayEntryPoints, GLExtensions::kCompiledVertexArrayCount,
     GLExtensions::kMultitextureCount},
    {"GL_ARB_vertex_program", kVertexProgramEntryPoints, GLExtensions::kVertexProgramCount,
     GLExtensions::kMultitextureCount + GLExtensions::kCompiledVertexArrayCount},
};

const char* glString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

}  // namespace

GLExtensions::GLExtensions(ProcAddressLookup lookup) : lookup(lookup) {
    strings.extensions = glString(GL_EXTENSIONS);
    strings.version = glString(GL_VERSION);
    strings.renderer = glString(GL_RENDERER);
    strings.vendor = glString(GL_VENDOR);
}

GLExtensions::GLExtensions(const GLStrings& strings, ProcAddressLookup lookup)
    : strings(strings), lookup(lookup) {}

int32_t GLExtensions::hasExtension(const char* name) const {
    // A name with a space could match across two neighbouring words of the list.
    if (!name || *name == '\0' || std::strchr(name, ' ')) return 0;
    const char* list = strings.extensions;
    if (!list) return 0;
    size_t length = std::strlen(name);
    for (const char* start = list;;) {
        const char* found = std::strstr(start, name);
        if (!found) return 0;
        const char* end = found + length;
        // The test for the list's start comes first, so found[-1] is never read before the string.
        bool startsWord = found == list || found[-1] == ' ';
        bool endsWord = *end == ' ' || *end == '\0';
        if (startsWord && endsWord) return 1;
        // A hit inside a longer word is passed over: looking for GL_EXT_texture in
        // "GL_EXT_texture3D GL_EXT_texture", the first hit ends at '3', and the search goes on to
        // the second.
        start = end;
    }
}

int32_t GLExtensions::loadExtension(const char* name) {
    if (!hasExtension(name)) return 0;
    const Table* table = nullptr;
    for (const Table& candidate : kTables) {
        if (std::strcmp(name, candidate.extension) == 0) {
            table = &candidate;
            break;
        }
    }
    if (!table) return 0;
    bool complete = true;
    for (int32_t i = 0; i < table->count; ++i) {
        PROC address = lookup ? lookup(table->names[i]) : nullptr;
        // Stored before the null test, so a failed lookup also replaces an address from an earlier
        // load.
        slots[table->firstSlot + i] = address;
        if (!address) {
            complete = false;
            break;
        }
    }
    if (table == &kTables[0]) {
        GLint units = 0;
        glGetIntegerv(kMaxTextureUnits, &units);
        maxTextureUnits = units;
    }
    return complete ? 1 : 0;
}

PROC GLExtensions::entryPoint(const char* glName) const {
    if (!glName) return nullptr;
    for (const Table& table : kTables)
        for (int32_t i = 0; i < table.count; ++i)
            if (std::strcmp(table.names[i], glName) == 0) return slots[table.firstSlot + i];
    return nullptr;
}
