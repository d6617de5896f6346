// The entry points of the three loadable extensions, in load order.
#include "platform/GLExtensions.h"

// Order matters: loadExtension stores the address of name i in slot i, so multitexture()[32] is
// glActiveTextureARB and [33] is glClientActiveTextureARB. Moving a name shifts what users of the
// index get, while entryPoint, which searches by name, still finds it. The list and
// kMultitextureCount must change together: an extra name does not compile, but a missing one
// leaves a null at the end that entryPoint would pass to strcmp.
const char* const kMultitextureEntryPoints[GLExtensions::kMultitextureCount] = {
    "glMultiTexCoord1dARB", "glMultiTexCoord1dvARB", "glMultiTexCoord1fARB", "glMultiTexCoord1fvARB",
    "glMultiTexCoord1iARB", "glMultiTexCoord1ivARB", "glMultiTexCoord1sARB", "glMultiTexCoord1svARB",
    "glMultiTexCoord2dARB", "glMultiTexCoord2dvARB", "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB",
    "glMultiTexCoord2iARB", "glMultiTexCoord2ivARB", "glMultiTexCoord2sARB", "glMultiTexCoord2svARB",
    "glMultiTexCoord3dARB", "glMultiTexCoord3dvARB", "glMultiTexCoord3fARB", "glMultiTexCoord3fvARB",
    "glMultiTexCoord3iARB", "glMultiTexCoord3ivARB", "glMultiTexCoord3sARB", "glMultiTexCoord3svARB",
    "glMultiTexCoord4dARB", "glMultiTexCoord4dvARB", "glMultiTexCoord4fARB", "glMultiTexCoord4fvARB",
    "glMultiTexCoord4iARB", "glMultiTexCoord4ivARB", "glMultiTexCoord4sARB", "glMultiTexCoord4svARB",
    "glActiveTextureARB",   "glClientActiveTextureARB",
};

// These follow the 34 multitexture slots: glLockArraysEXT lands in slot 34 and glUnlockArraysEXT
// in slot 35. If the first is not found, the second is not looked up.
const char* const kCompiledVertexArrayEntryPoints[GLExtensions::kCompiledVertexArrayCount] = {
    "glLockArraysEXT",
    "glUnlockArraysEXT",
};

// Fills the last 62 slots, 36 to 97. Attribute setters come first, then the attribute array calls
// from index 36 of this table (slot 72), then program objects, parameters and queries. Because
// loading stops at the first name not found, order also decides what a partial load leaves: if
// glBindProgramARB (index 40) is missing, slots 36 to 75 hold new addresses and slot 76 holds
// null.
const char* const kVertexProgramEntryPoints[GLExtensions::kVertexProgramCount] = {
    "glVertexAttrib1sARB",           "glVertexAttrib1fARB",
    "glVertexAttrib1dARB",           "glVertexAttrib2sARB",
    "glVertexAttrib2fARB",           "glVertexAttrib2dARB",
    "glVertexAttrib3sARB",           "glVertexAttrib3fARB",
    "glVertexAttrib3dARB",           "glVertexAttrib4sARB",
    "glVertexAttrib4fARB",           "glVertexAttrib4dARB",
    "glVertexAttrib4NubARB",         "glVertexAttrib1svARB",
    "glVertexAttrib1fvARB",          "glVertexAttrib1dvARB",
    "glVertexAttrib2svARB",          "glVertexAttrib2fvARB",
    "glVertexAttrib2dvARB",          "glVertexAttrib3svARB",
    "glVertexAttrib3fvARB",          "glVertexAttrib3dvARB",
    "glVertexAttrib4bvARB",          "glVertexAttrib4svARB",
    "glVertexAttrib4ivARB",          "glVertexAttrib4ubvARB",
    "glVertexAttrib4usvARB",         "glVertexAttrib4uivARB",
    "glVertexAttrib4fvARB",          "glVertexAttrib4dvARB",
    "glVertexAttrib4NbvARB",         "glVertexAttrib4NsvARB",
    "glVertexAttrib4NivARB",         "glVertexAttrib4NubvARB",
    "glVertexAttrib4NusvARB",        "glVertexAttrib4NuivARB",
    "glVertexAttribPointerARB",      "glEnableVertexAttribArrayARB",
    "glDisableVertexAttribArrayARB", "glProgramStringARB",
    "glBindProgramARB",              "glDeleteProgramsARB",
    "glGenProgramsARB",              "glProgramEnvParameter4dARB",
    "glProgramEnvParameter4dvARB",   "glProgramEnvParameter4fARB",
    "glProgramEnvParameter4fvARB",   "glProgramLocalParameter4dARB",
    "glProgramLocalParameter4dvARB", "glProgramLocalParameter4fARB",
    "glProgramLocalParameter4fvARB", "glGetProgramEnvParameterdvARB",
    "glGetProgramEnvParameterfvARB", "glGetProgramLocalParameterdvARB",
    "glGetProgramLocalParameterfvARB", "glGetProgramivARB",
    "glGetProgramStringARB",         "glGetVertexAttribdvARB",
    "glGetVertexAttribfvARB",        "glGetVertexAttribivARB",
    "glGetVertexAttribPointervARB",  "glIsProgramARB",
};
