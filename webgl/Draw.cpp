// The one program that draws everything, and the draw call: the current
// matrices, colour and texture state become its uniforms.
#include <cstddef>
#include <cstring>

#include "webgl/Gles2.h"
#include "webgl/State.h"

namespace vgl {

namespace {

constexpr GLuint kPosition = 0, kColour = 1, kTexCoord = 2;

const char* const kVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec4 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_colour;
varying vec4 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    // Without lighting, fixed function clamps the vertex colour.
    v_colour = clamp(a_colour, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

// Wrapping and filtering by hand from a nearest, edge-clamped texture, so
// that every size repeats and GL_CLAMP reaches its border, as GL 1.1 samples.
const char* const kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_sampler;
uniform float u_env;           // 0 untextured, 1 replace, 2 modulate, 3 decal
uniform float u_textureAlpha;  // 1 when the texture's format has alpha
uniform vec2 u_size;           // in texels
uniform vec2 u_wrap;           // per axis: 0 repeat, 1 clamp to edge, 2 clamp (border)
uniform float u_linear;
varying vec4 v_colour;
varying vec4 v_texCoord;

float wrapIndex(float i, float size, float mode) {
    if (mode < 0.5) return i - size * floor(i / size);
    return clamp(i, 0.0, size - 1.0);
}

float inside(float i, float size, float mode) {
    return (mode > 1.5 && (i < 0.0 || i > size - 1.0)) ? 0.0 : 1.0;
}

// Texel (i, j); outside a GL_CLAMP axis the border, transparent black.
vec4 texel(float i, float j, vec2 wrap) {
    float weight = inside(i, u_size.x, wrap.x) * inside(j, u_size.y, wrap.y);
    vec2 at = (vec2(wrapIndex(i, u_size.x, wrap.x), wrapIndex(j, u_size.y, wrap.y)) + 0.5) / u_size;
    return texture2D(u_sampler, at) * weight;
}

vec4 sampleTexture() {
    vec2 st = v_texCoord.xy / v_texCoord.w;
    if (u_wrap.x > 1.5) st.x = clamp(st.x, 0.0, 1.0);
    if (u_wrap.y > 1.5) st.y = clamp(st.y, 0.0, 1.0);
    vec2 u = st * u_size;
    // Nearest never reaches a border: GL_CLAMP picks the edge texel.
    if (u_linear < 0.5) return texel(floor(u.x), floor(u.y), min(u_wrap, vec2(1.0)));
    u -= 0.5;
    vec2 i0 = floor(u);
    vec2 a = u - i0;
    return mix(mix(texel(i0.x, i0.y, u_wrap), texel(i0.x + 1.0, i0.y, u_wrap), a.x),
               mix(texel(i0.x, i0.y + 1.0, u_wrap), texel(i0.x + 1.0, i0.y + 1.0, u_wrap), a.x), a.y);
}

void main() {
    vec4 c = v_colour;
    if (u_env > 0.5) {
        vec4 t = sampleTexture();
        // A texture without alpha has alpha 1, its GL_CLAMP border too.
        if (u_textureAlpha < 0.5) t.a = 1.0;
        if (u_env < 1.5) c = vec4(t.rgb, u_textureAlpha > 0.5 ? t.a : c.a);
        else if (u_env < 2.5) c = c * t;
        else c = vec4(mix(c.rgb, t.rgb, t.a), c.a);
    }
    gl_FragColor = c;
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = es::CreateShader(kind);
    es::ShaderSource(shader, 1, &source, nullptr);
    es::CompileShader(shader);
    GLint ok = 0;
    es::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        es::GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        unsupported("draw", std::string("the ES context refuses the shader: ") + log);
    }
    return shader;
}

void ensureProgram(State& s) {
    if (s.program) return;
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = es::CreateProgram();
    es::AttachShader(program, vertex);
    es::AttachShader(program, fragment);
    es::BindAttribLocation(program, kPosition, "a_position");
    es::BindAttribLocation(program, kColour, "a_colour");
    es::BindAttribLocation(program, kTexCoord, "a_texCoord");
    es::LinkProgram(program);
    es::DeleteShader(vertex);
    es::DeleteShader(fragment);
    GLint ok = 0;
    es::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        es::GetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        unsupported("draw", std::string("the ES context refuses the program: ") + log);
    }
    s.program = program;
    s.mvpLocation = es::GetUniformLocation(program, "u_mvp");
    s.envLocation = es::GetUniformLocation(program, "u_env");
    s.textureAlphaLocation = es::GetUniformLocation(program, "u_textureAlpha");
    s.sizeLocation = es::GetUniformLocation(program, "u_size");
    s.wrapLocation = es::GetUniformLocation(program, "u_wrap");
    s.linearLocation = es::GetUniformLocation(program, "u_linear");
    s.samplerLocation = es::GetUniformLocation(program, "u_sampler");
    es::GenBuffers(1, &s.vertexBuffer);
    es::GenBuffers(1, &s.indexBuffer);
#ifdef __EMSCRIPTEN__
    // WebGL 1 draws 32-bit indices only with OES_element_index_uint enabled
    // (emscripten enables it with the context's default extensions); WebGL 2 always.
    const char* extensions = reinterpret_cast<const char*>(es::GetString(GL_EXTENSIONS));
    const char* version = reinterpret_cast<const char*>(es::GetString(GL_VERSION));
    s.indexUint = (extensions && std::strstr(extensions, "OES_element_index_uint")) ||
                  (version && std::strstr(version, "OpenGL ES 3"));
#else
    s.indexUint = true;  // every desktop GL takes them
#endif
}

float wrapCode(GLenum wrap) { return wrap == GL_REPEAT ? 0.0f : wrap == GL_CLAMP_TO_EDGE ? 1.0f : 2.0f; }

float envCode(GLenum mode) { return mode == GL_REPLACE ? 1.0f : mode == GL_MODULATE ? 2.0f : 3.0f; }

bool isMipmapFilter(GLenum filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

// The bound texture when it takes part: texturing on and the texture
// complete (an image; a mipmap filter needs levels, which only 1 x 1 has).
const TextureObject* activeTexture(const State& s) {
    if (!s.texturing) return nullptr;
    auto found = s.textures.find(s.boundTexture);
    if (found == s.textures.end()) return nullptr;
    const TextureObject& t = found->second;
    if (!t.hasImage) return nullptr;
    if (isMipmapFilter(t.minFilter) && (t.width != 1 || t.height != 1)) return nullptr;
    return &t;
}

void setTextureUniforms(const State& s) {
    const TextureObject* t = activeTexture(s);
    es::Uniform1f(s.envLocation, t ? envCode(s.envMode) : 0.0f);
    if (!t) return;
    // Which of the two filters applies depends on the footprint, which this
    // library does not compute: the show always sets both alike.
    const bool minLinear = t->minFilter == GL_LINEAR || t->minFilter == GL_LINEAR_MIPMAP_NEAREST ||
                           t->minFilter == GL_LINEAR_MIPMAP_LINEAR;
    const bool magLinear = t->magFilter == GL_LINEAR;
    if (minLinear != magLinear && !(t->width == 1 && t->height == 1))
        unsupported("draw", "different minification and magnification filters");
    es::Uniform1i(s.samplerLocation, 0);
    es::Uniform1f(s.textureAlphaLocation, t->hasAlpha ? 1.0f : 0.0f);
    es::Uniform2f(s.sizeLocation, static_cast<float>(t->width), static_cast<float>(t->height));
    es::Uniform2f(s.wrapLocation, wrapCode(t->wrapS), wrapCode(t->wrapT));
    es::Uniform1f(s.linearLocation, magLinear ? 1.0f : 0.0f);
}

}  // namespace

void draw(GLenum mode, const Vertex* vertices, size_t vertexCount, const void* indices, GLenum indexType,
          GLsizei indexCount) {
    State& s = state();
    ensureProgram(s);
    es::UseProgram(s.program);
    // One product on the CPU, as the native driver transforms by it.
    const Matrix mvp = multiply(s.projection, s.modelview);
    es::UniformMatrix4fv(s.mvpLocation, 1, GL_FALSE, mvp.m);
    setTextureUniforms(s);

    es::BindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    es::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices,
                   GL_STREAM_DRAW);
    const GLuint attributes[3] = {kPosition, kColour, kTexCoord};
    const size_t offsets[3] = {offsetof(Vertex, position), offsetof(Vertex, colour), offsetof(Vertex, texCoord)};
    for (int i = 0; i < 3; ++i) {
        es::EnableVertexAttribArray(attributes[i]);
        es::VertexAttribPointer(attributes[i], 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offsets[i]));
    }
    if (indices) {
        const size_t indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
        es::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
        es::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize * static_cast<size_t>(indexCount)),
                       indices, GL_STREAM_DRAW);
        es::DrawElements(mode, indexCount, indexType, nullptr);
        es::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        es::DrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    }
    // Leave the context as a fixed-function caller expects it: no program,
    // no buffers, no generic arrays (attribute 0 aliases the vertex array).
    for (GLuint attribute : attributes) es::DisableVertexAttribArray(attribute);
    es::BindBuffer(GL_ARRAY_BUFFER, 0);
    es::UseProgram(0);
}

bool takesUintIndices() {
    State& s = state();
    ensureProgram(s);
    return s.indexUint;
}

}  // namespace vgl
