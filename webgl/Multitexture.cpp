// GL_ARB_multitexture with its two texture units (client arrays on unit 0 only), and the entry points by name.
#include <cstring>

#include "webgl/GL11.h"
#include "webgl/Gles2.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

constexpr GLenum kTexture0 = 0x84C0;  // GL_TEXTURE0_ARB

void requireUnit0(const char* call, GLenum unit) {
    if (unit != kTexture0) unsupported(call, "texture unit " + hexName(unit) + " (only GL_TEXTURE0_ARB)");
}

void requireUnit(const char* call, GLenum unit) {
    if (unit < kTexture0 || unit >= kTexture0 + kUnits)
        unsupported(call, "texture unit " + hexName(unit) + " (GL_TEXTURE0_ARB and GL_TEXTURE1_ARB)");
}

void setCoordinate(const char* call, GLenum unit, double s, double t, double r, double q) {
    requireUnit(call, unit);
    float* c = state().units[unit - kTexture0].texCoord;
    c[0] = static_cast<float>(s);
    c[1] = static_cast<float>(t);
    c[2] = static_cast<float>(r);
    c[3] = static_cast<float>(q);
}

}  // namespace

// The eight forms of each of the four sizes: d, f, i, s, each as values and as a vector.
#define VGL_MULTITEXCOORD(L, T)                                                                                \
    void VGL_NAME(MultiTexCoord1##L##ARB)(GLenum u, T s) {                                                     \
        setCoordinate("glMultiTexCoord1" #L "ARB", u, s, 0, 0, 1);                                             \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord1##L##vARB)(GLenum u, const T* v) {                                             \
        setCoordinate("glMultiTexCoord1" #L "vARB", u, v[0], 0, 0, 1);                                         \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord2##L##ARB)(GLenum u, T s, T t) {                                                \
        setCoordinate("glMultiTexCoord2" #L "ARB", u, s, t, 0, 1);                                             \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord2##L##vARB)(GLenum u, const T* v) {                                             \
        setCoordinate("glMultiTexCoord2" #L "vARB", u, v[0], v[1], 0, 1);                                      \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord3##L##ARB)(GLenum u, T s, T t, T r) {                                           \
        setCoordinate("glMultiTexCoord3" #L "ARB", u, s, t, r, 1);                                             \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord3##L##vARB)(GLenum u, const T* v) {                                             \
        setCoordinate("glMultiTexCoord3" #L "vARB", u, v[0], v[1], v[2], 1);                                   \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord4##L##ARB)(GLenum u, T s, T t, T r, T q) {                                      \
        setCoordinate("glMultiTexCoord4" #L "ARB", u, s, t, r, q);                                             \
    }                                                                                                          \
    void VGL_NAME(MultiTexCoord4##L##vARB)(GLenum u, const T* v) {                                             \
        setCoordinate("glMultiTexCoord4" #L "vARB", u, v[0], v[1], v[2], v[3]);                                \
    }

extern "C" {

VGL_MULTITEXCOORD(d, GLdouble)
VGL_MULTITEXCOORD(f, GLfloat)
VGL_MULTITEXCOORD(i, GLint)
VGL_MULTITEXCOORD(s, GLshort)

// The ES context's active unit follows, so that binding and uploading reach
// the unit's own ES texture.
void VGL_NAME(ActiveTexture)(GLenum texture) {
    requireUnit("glActiveTexture", texture);
    state().activeUnit = static_cast<int>(texture - kTexture0);
    es::ActiveTexture(texture);
}

void VGL_NAME(ActiveTextureARB)(GLenum texture) {
    requireUnit("glActiveTextureARB", texture);
    VGL_NAME(ActiveTexture)(texture);
}

void VGL_NAME(ClientActiveTextureARB)(GLenum texture) { requireUnit0("glClientActiveTextureARB", texture); }

}  // extern "C"

namespace {

using Proc = void (*)(void);

struct EntryPoint {
    const char* name;
    Proc address;
};

#define VGL_ENTRY(name) {"gl" #name, reinterpret_cast<Proc>(&VGL_NAME(name))}
#define VGL_ENTRIES(L)                                                                                        \
    VGL_ENTRY(MultiTexCoord1##L##ARB), VGL_ENTRY(MultiTexCoord1##L##vARB), VGL_ENTRY(MultiTexCoord2##L##ARB), \
        VGL_ENTRY(MultiTexCoord2##L##vARB), VGL_ENTRY(MultiTexCoord3##L##ARB),                                \
        VGL_ENTRY(MultiTexCoord3##L##vARB), VGL_ENTRY(MultiTexCoord4##L##ARB), VGL_ENTRY(MultiTexCoord4##L##vARB)

const EntryPoint kEntryPoints[] = {
    VGL_ENTRIES(d), VGL_ENTRIES(f), VGL_ENTRIES(i), VGL_ENTRIES(s),
    VGL_ENTRY(ActiveTextureARB), VGL_ENTRY(ClientActiveTextureARB),
};

}  // namespace

extern "C" void (*vglGetProcAddress(const char* name))(void) {
    if (!name) return nullptr;
    for (const EntryPoint& entry : kEntryPoints)
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    return nullptr;
}
