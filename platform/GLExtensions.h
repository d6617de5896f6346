#pragma once
// What velta learns about the OpenGL driver: its four information strings, a
// whole-word test of the extension list, and the entry points of the three
// extensions it knows how to load (multitexture, compiled vertex arrays,
// vertex programs). Used on the thread whose context is current.
#include <cstdint>

#include "compat/wgl.h"

// How entry points are found: wglGetProcAddress, or a test's own.
using ProcAddressLookup = PROC (*)(const char* name);

// The driver's strings, as glGetString returns them (not copied, not owned).
struct GLStrings {
    const char* extensions = nullptr;
    const char* version = nullptr;
    const char* renderer = nullptr;
    const char* vendor = nullptr;
};

class GLExtensions {
public:
    static constexpr int32_t kMultitextureCount = 34;
    static constexpr int32_t kCompiledVertexArrayCount = 2;
    static constexpr int32_t kVertexProgramCount = 62;
    static constexpr int32_t kSlotCount = kMultitextureCount + kCompiledVertexArrayCount + kVertexProgramCount;

    // Reads GL_EXTENSIONS, GL_VERSION, GL_RENDERER and GL_VENDOR from the
    // current context (all null when none is current).
    explicit GLExtensions(ProcAddressLookup lookup = wglGetProcAddress);
    // Takes the strings as given instead of asking the driver.
    GLExtensions(const GLStrings& strings, ProcAddressLookup lookup);

    // 1 when `name` is a whole word of the extension list; 0 for an empty
    // name or one containing a space.
    int32_t hasExtension(const char* name) const;
    // 1 when the extension is offered, has a table here and every entry point
    // of the table was found. Stops at the first missing entry point, storing
    // its null; later slots keep what they held. Loading the multitexture
    // table always queries maxTextureUnits.
    int32_t loadExtension(const char* name);

    const char* extensions() const { return strings.extensions; }
    const char* version() const { return strings.version; }
    const char* renderer() const { return strings.renderer; }
    const char* vendor() const { return strings.vendor; }

    // The slot of a GL entry point by its name (e.g. "glActiveTextureARB"),
    // null when loading has not reached it or the name is in no table.
    PROC entryPoint(const char* glName) const;
    // The slots of each table, in load order.
    const PROC* multitexture() const { return slots; }
    const PROC* compiledVertexArray() const { return slots + kMultitextureCount; }
    const PROC* vertexProgram() const { return slots + kMultitextureCount + kCompiledVertexArrayCount; }

    int32_t maxTextureUnits = 0;

private:
    PROC slots[kSlotCount] = {};
    GLStrings strings;
    ProcAddressLookup lookup;
};

// The entry-point names of each table, in load order (GLExtensionTables.cpp).
extern const char* const kMultitextureEntryPoints[GLExtensions::kMultitextureCount];
extern const char* const kCompiledVertexArrayEntryPoints[GLExtensions::kCompiledVertexArrayCount];
extern const char* const kVertexProgramEntryPoints[GLExtensions::kVertexProgramCount];
