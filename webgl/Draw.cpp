// The one program that draws everything, and the draw call: the current
// matrices, colour and both units' texture state become its uniforms.
#include <cstddef>
#include <algorithm>
#include <cstring>

#include "webgl/Gles2.h"
#include "webgl/State.h"

namespace vgl {

namespace {

// Attribute locations, tied to the shader's names before the link. draw() sets up its arrays by
// the same numbers, so nothing has to be queried.
constexpr GLuint kPosition = 0, kColour = 1, kTexCoord0 = 2, kTexCoord1 = 3;

// The #version line must come first in the source, so it follows the opening parenthesis directly.
// Texture coordinates go through with their w undivided; the fragment shader divides per fragment,
// which keeps projective coordinates right across a triangle.
const char* const kVertexShader = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec4 a_texCoord0;
attribute vec4 a_texCoord1;
uniform mat4 u_mvp;
varying vec4 v_colour;
varying vec4 v_texCoord0;
varying vec4 v_texCoord1;
void main() {
    gl_Position = u_mvp * a_position;
    // Without lighting, fixed function clamps the vertex colour.
    v_colour = clamp(a_colour, 0.0, 1.0);
    v_texCoord0 = a_texCoord0;
    v_texCoord1 = a_texCoord1;
}
)";

// Wrapping and filtering by hand from a nearest, edge-clamped texture, so
// that every size repeats and GL_CLAMP reaches its border, as GL 1.1 samples.
// Two units, each applying its environment to what the one before gave.
// Uniform arrays are indexed by constants only (GLSL ES 1.00's fragment rule).
const char* const kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_sampler0;
uniform sampler2D u_sampler1;
uniform float u_env[2];           // 0 off, 1 replace, 2 modulate, 3 decal, 4 combine
uniform float u_textureAlpha[2];  // 1 when the texture's format has alpha
uniform vec2 u_size[2];           // in texels
uniform vec2 u_wrap[2];           // per axis: 0 repeat, 1 clamp to edge, 2 clamp (border)
uniform float u_linear[2];
uniform vec4 u_constant[2];       // GL_TEXTURE_ENV_COLOR
uniform vec2 u_combine[2];        // colour, alpha: 0 replace, 1 modulate, 2 interpolate
uniform vec3 u_sourceRgb[2];      // per argument: 0 texture, 1 previous, 2 constant, 3 primary colour
uniform vec3 u_operandRgb[2];     // 0 colour, 1 1 - colour, 2 alpha, 3 1 - alpha
uniform vec3 u_sourceAlpha[2];
uniform vec3 u_operandAlpha[2];   // 0 alpha, 1 1 - alpha
varying vec4 v_colour;
varying vec4 v_texCoord0;
varying vec4 v_texCoord1;

float wrapIndex(float i, float size, float mode) {
    if (mode < 0.5) return i - size * floor(i / size);
    return clamp(i, 0.0, size - 1.0);
}

float inside(float i, float size, float mode) {
    return (mode > 1.5 && (i < 0.0 || i > size - 1.0)) ? 0.0 : 1.0;
}

// Texel (i, j); outside a GL_CLAMP axis the border, transparent black.
vec4 texel(sampler2D sampler, vec2 size, float i, float j, vec2 wrap) {
    float weight = inside(i, size.x, wrap.x) * inside(j, size.y, wrap.y);
    vec2 at = (vec2(wrapIndex(i, size.x, wrap.x), wrapIndex(j, size.y, wrap.y)) + 0.5) / size;
    return texture2D(sampler, at) * weight;
}

vec4 sampleTexture(sampler2D sampler, vec4 coordinate, vec2 size, vec2 wrap, float linear) {
    vec2 st = coordinate.xy / coordinate.w;
    if (wrap.x > 1.5) st.x = clamp(st.x, 0.0, 1.0);
    if (wrap.y > 1.5) st.y = clamp(st.y, 0.0, 1.0);
    vec2 u = st * size;
    // Nearest never reaches a border: GL_CLAMP picks the edge texel.
    if (linear < 0.5) return texel(sampler, size, floor(u.x), floor(u.y), min(wrap, vec2(1.0)));
    u -= 0.5;
    vec2 i0 = floor(u);
    vec2 a = u - i0;
    return mix(mix(texel(sampler, size, i0.x, i0.y, wrap), texel(sampler, size, i0.x + 1.0, i0.y, wrap), a.x),
               mix(texel(sampler, size, i0.x, i0.y + 1.0, wrap), texel(sampler, size, i0.x + 1.0, i0.y + 1.0, wrap),
                   a.x),
               a.y);
}

vec4 source(float which, vec4 t, vec4 previous, vec4 k) {
    if (which < 0.5) return t;
    if (which < 1.5) return previous;
    if (which < 2.5) return k;
    return v_colour;
}

vec3 rgbOperand(float op, vec4 v) {
    if (op < 0.5) return v.rgb;
    if (op < 1.5) return 1.0 - v.rgb;
    if (op < 2.5) return vec3(v.a);
    return vec3(1.0 - v.a);
}

float alphaOperand(float op, vec4 v) { return op < 0.5 ? v.a : 1.0 - v.a; }

vec4 combine(vec4 t, vec4 previous, vec4 k, vec2 function, vec3 sourceRgb, vec3 operandRgb, vec3 sourceAlpha,
             vec3 operandAlpha) {
    vec3 c0 = rgbOperand(operandRgb.x, source(sourceRgb.x, t, previous, k));
    vec3 c1 = rgbOperand(operandRgb.y, source(sourceRgb.y, t, previous, k));
    vec3 c2 = rgbOperand(operandRgb.z, source(sourceRgb.z, t, previous, k));
    float a0 = alphaOperand(operandAlpha.x, source(sourceAlpha.x, t, previous, k));
    float a1 = alphaOperand(operandAlpha.y, source(sourceAlpha.y, t, previous, k));
    float a2 = alphaOperand(operandAlpha.z, source(sourceAlpha.z, t, previous, k));
    vec3 rgb = function.x < 0.5 ? c0 : function.x < 1.5 ? c0 * c1 : c0 * c2 + c1 * (1.0 - c2);
    float a = function.y < 0.5 ? a0 : function.y < 1.5 ? a0 * a1 : a0 * a2 + a1 * (1.0 - a2);
    return clamp(vec4(rgb, a), 0.0, 1.0);
}

vec4 applyUnit(vec4 c, vec4 t, float env, float textureAlpha, vec4 k, vec2 function, vec3 sourceRgb,
               vec3 operandRgb, vec3 sourceAlpha, vec3 operandAlpha) {
    // A texture without alpha has alpha 1, its GL_CLAMP border too.
    if (textureAlpha < 0.5) t.a = 1.0;
    if (env < 1.5) return vec4(t.rgb, textureAlpha > 0.5 ? t.a : c.a);
    if (env < 2.5) return c * t;
    if (env < 3.5) return vec4(mix(c.rgb, t.rgb, t.a), c.a);
    return combine(t, c, k, function, sourceRgb, operandRgb, sourceAlpha, operandAlpha);
}

// Whether a unit reads its texture: a combination without GL_TEXTURE does not.
bool samples(float env, vec3 sourceRgb, vec3 sourceAlpha) {
    if (env < 3.5) return true;
    return min(min(sourceRgb.x, sourceRgb.y), min(min(sourceRgb.z, sourceAlpha.x), min(sourceAlpha.y, sourceAlpha.z))) < 0.5;
}

void main() {
    vec4 c = v_colour;
    if (u_env[0] > 0.5) {
        vec4 t = samples(u_env[0], u_sourceRgb[0], u_sourceAlpha[0])
                     ? sampleTexture(u_sampler0, v_texCoord0, u_size[0], u_wrap[0], u_linear[0])
                     : vec4(0.0);
        c = applyUnit(c, t, u_env[0], u_textureAlpha[0], u_constant[0], u_combine[0], u_sourceRgb[0],
                      u_operandRgb[0], u_sourceAlpha[0], u_operandAlpha[0]);
    }
    if (u_env[1] > 0.5) {
        vec4 t = samples(u_env[1], u_sourceRgb[1], u_sourceAlpha[1])
                     ? sampleTexture(u_sampler1, v_texCoord1, u_size[1], u_wrap[1], u_linear[1])
                     : vec4(0.0);
        c = applyUnit(c, t, u_env[1], u_textureAlpha[1], u_constant[1], u_combine[1], u_sourceRgb[1],
                      u_operandRgb[1], u_sourceAlpha[1], u_operandAlpha[1]);
    }
    gl_FragColor = c;
}
)";

// The caller owns the shader returned and deletes it after the link. A refusal ends in
// unsupported() with the context's log.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = es::CreateShader(kind);
    es::ShaderSource(shader, 1, &source, nullptr);
    es::CompileShader(shader);
    GLint ok = 0;
    es::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, and the call below is given one byte less than the size, so the text is
        // terminated even if the log is cut short or empty.
        char log[1024] = {};
        es::GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        unsupported("draw", std::string("the ES context refuses the shader: ") + log);
    }
    return shader;
}

// Runs in full once, at the first draw or the first takesUintIndices(), and needs a current ES
// context then. The names it stores in the state belong to that context.
void ensureProgram(State& s) {
    if (s.program) return;
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = es::CreateProgram();
    es::AttachShader(program, vertex);
    es::AttachShader(program, fragment);
    // Attribute bindings take effect only at the next link, so they come before LinkProgram.
    es::BindAttribLocation(program, kPosition, "a_position");
    es::BindAttribLocation(program, kColour, "a_colour");
    es::BindAttribLocation(program, kTexCoord0, "a_texCoord0");
    es::BindAttribLocation(program, kTexCoord1, "a_texCoord1");
    es::LinkProgram(program);
    // An attached shader is only marked here and lives on until the program lets it go.
    es::DeleteShader(vertex);
    es::DeleteShader(fragment);
    GLint ok = 0;
    es::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        es::GetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        unsupported("draw", std::string("the ES context refuses the program: ") + log);
    }
    // Set only after the link has succeeded, because a non-zero value is what makes later calls
    // return early.
    s.program = program;
    // Locations stay fixed until another link, so one lookup serves later draws. For a uniform
    // array the plain name gives its first element, from which the vector calls fill the rest.
    s.mvpLocation = es::GetUniformLocation(program, "u_mvp");
    s.envLocation = es::GetUniformLocation(program, "u_env");
    s.textureAlphaLocation = es::GetUniformLocation(program, "u_textureAlpha");
    s.sizeLocation = es::GetUniformLocation(program, "u_size");
    s.wrapLocation = es::GetUniformLocation(program, "u_wrap");
    s.linearLocation = es::GetUniformLocation(program, "u_linear");
    s.constantLocation = es::GetUniformLocation(program, "u_constant");
    s.combineLocation = es::GetUniformLocation(program, "u_combine");
    s.sourceRgbLocation = es::GetUniformLocation(program, "u_sourceRgb");
    s.operandRgbLocation = es::GetUniformLocation(program, "u_operandRgb");
    s.sourceAlphaLocation = es::GetUniformLocation(program, "u_sourceAlpha");
    s.operandAlphaLocation = es::GetUniformLocation(program, "u_operandAlpha");
    s.samplerLocation[0] = es::GetUniformLocation(program, "u_sampler0");
    s.samplerLocation[1] = es::GetUniformLocation(program, "u_sampler1");
    es::GenBuffers(1, &s.vertexBuffer);
    es::GenBuffers(1, &s.indexBuffer);
#ifdef __EMSCRIPTEN__
    // WebGL 1 draws 32-bit indices only with OES_element_index_uint enabled
    // (emscripten enables it with the context's default extensions); WebGL 2 always.
    const char* extensions = reinterpret_cast<const char*>(es::GetString(GL_EXTENSIONS));
    const char* version = reinterpret_cast<const char*>(es::GetString(GL_VERSION));
    // Emscripten reports a WebGL 2 context as OpenGL ES 3, which the second test looks for. A null
    // string counts as no support.
    s.indexUint = (extensions && std::strstr(extensions, "OES_element_index_uint")) ||
                  (version && std::strstr(version, "OpenGL ES 3"));
#else
    s.indexUint = true;  // every desktop GL takes them
#endif
}

// These codes must agree with the shader, which compares against halves (below 0.5, above 1.5)
// instead of testing floats for equality. A mode other than the two named gets 2, the clamp with a
// border.
float wrapCode(GLenum wrap) { return wrap == GL_REPEAT ? 0.0f : wrap == GL_CLAMP_TO_EDGE ? 1.0f : 2.0f; }

// Never gives 0, which is kept for a unit that takes no part. A mode other than the three named
// becomes 4, combine.
float envCode(GLenum mode) {
    return mode == GL_REPLACE ? 1.0f : mode == GL_MODULATE ? 2.0f : mode == GL_DECAL ? 3.0f : 4.0f;
}

// What is neither replace nor modulate counts as interpolate, c0 * c2 + c1 * (1 - c2): with c0 =
// 1, c1 = 0.2 and c2 = 0.25 that is 0.25 + 0.15 = 0.4.
float combineCode(GLenum function) { return function == GL_REPLACE ? 0.0f : function == GL_MODULATE ? 1.0f : 2.0f; }

// A source other than the three named becomes 3, the primary colour: the shader then reads
// v_colour, not the result of the unit before.
float sourceCode(GLenum source) {
    return source == GL_TEXTURE ? 0.0f : source == GL_PREVIOUS ? 1.0f : source == GL_CONSTANT ? 2.0f : 3.0f;
}

// For colour arguments only; the alpha ones have a shorter scale of their own, set in
// setTextureUniforms. An operand not named here becomes 1 - alpha.
float operandCode(GLenum operand) {
    switch (operand) {
        case GL_SRC_COLOR: return 0.0f;
        case GL_ONE_MINUS_SRC_COLOR: return 1.0f;
        case GL_SRC_ALPHA: return 2.0f;
        default: return 3.0f;
    }
}

bool isMipmapFilter(GLenum filter) { return filter != GL_NEAREST && filter != GL_LINEAR; }

// A unit's bound texture when it takes part: texturing on and the texture
// complete (an image; a mipmap filter needs levels, which only 1 x 1 has).
// Otherwise the unit passes on what it was given, as GL says.
const TextureObject* unitTexture(const State& s, const TextureUnit& unit) {
    if (!unit.texturing) return nullptr;
    // A lookup by find, since the state is const here and asking must not add an entry.
    auto found = s.textures.find(unit.boundTexture);
    if (found == s.textures.end()) return nullptr;
    const TextureObject& t = found->second;
    if (!t.hasImage) return nullptr;
    // A 64 x 64 texture with GL_NEAREST_MIPMAP_LINEAR turns its unit off, while a 1 x 1 texture
    // passes, its single image being the full set of levels.
    if (isMipmapFilter(t.minFilter) && (t.width != 1 || t.height != 1)) return nullptr;
    return &t;
}

// Collects both units in arrays laid out like the shader's, then uploads them all. Each draw
// rewrites every value, so nothing from an earlier draw lingers in a unit that has since been
// switched off.
void setTextureUniforms(const State& s) {
    // The zeros matter: a unit skipped below keeps env 0, which the shader takes as off, so it
    // never divides by that unit's size of 0.
    float env[kUnits] = {}, alpha[kUnits] = {}, linear[kUnits] = {}, size[kUnits][2] = {}, wrap[kUnits][2] = {};
    float constant[kUnits][4] = {}, function[kUnits][2] = {};
    float sourceRgb[kUnits][3] = {}, operandRgb[kUnits][3] = {}, sourceAlpha[kUnits][3] = {},
          operandAlpha[kUnits][3] = {};
    for (int u = 0; u < kUnits; ++u) {
        const TextureUnit& unit = s.units[u];
        const TextureObject* t = unitTexture(s, unit);
        if (!t) continue;
        // Which of the two filters applies depends on the footprint, which this
        // library does not compute: the show always sets both alike.
        const bool minLinear = t->minFilter == GL_LINEAR || t->minFilter == GL_LINEAR_MIPMAP_NEAREST ||
                               t->minFilter == GL_LINEAR_MIPMAP_LINEAR;
        const bool magLinear = t->magFilter == GL_LINEAR;
        // A 1 x 1 texture may have differing filters; the magnification filter then decides alone.
        if (minLinear != magLinear && !(t->width == 1 && t->height == 1))
            unsupported("draw", "different minification and magnification filters");
        env[u] = envCode(unit.envMode);
        // With 0 the shader sets the texel's alpha to 1, and replace keeps the incoming alpha, so
        // a texture without alpha leaves the fragment's alpha alone in replace, modulate and
        // decal.
        alpha[u] = t->hasAlpha ? 1.0f : 0.0f;
        linear[u] = magLinear ? 1.0f : 0.0f;
        // The shader works in texels. With width 4, s = 0.5 and linear filtering, u = 0.5 * 4 -
        // 0.5 = 1.5, so texels 1 and 2 weigh one half each.
        size[u][0] = static_cast<float>(t->width);
        size[u][1] = static_cast<float>(t->height);
        // Under repeat, texel -1 of a width of 4 becomes -1 - 4 * floor(-0.25) = 3, the opposite
        // edge, and the width need not be a power of two.
        wrap[u][0] = wrapCode(t->wrapS);
        wrap[u][1] = wrapCode(t->wrapT);
        std::copy(unit.envColour, unit.envColour + 4, constant[u]);
        function[u][0] = combineCode(unit.combineRgb);
        function[u][1] = combineCode(unit.combineAlpha);
        for (int i = 0; i < 3; ++i) {
            sourceRgb[u][i] = sourceCode(unit.sourceRgb[i]);
            operandRgb[u][i] = operandCode(unit.operandRgb[i]);
            sourceAlpha[u][i] = sourceCode(unit.sourceAlpha[i]);
            // Not operandCode(): the shader's alphaOperand tests only for below 0.5, so that
            // function's 2 for GL_SRC_ALPHA would come out as 1 - alpha.
            operandAlpha[u][i] = unit.operandAlpha[i] == GL_SRC_ALPHA ? 0.0f : 1.0f;
        }
    }
    es::Uniform1fv(s.envLocation, kUnits, env);
    es::Uniform1fv(s.textureAlphaLocation, kUnits, alpha);
    es::Uniform1fv(s.linearLocation, kUnits, linear);
    // The rows lie one after the other in memory, unit 0's pair and then unit 1's, as a vec2 array
    // expects. The count is in vectors, not floats.
    es::Uniform2fv(s.sizeLocation, kUnits, &size[0][0]);
    es::Uniform2fv(s.wrapLocation, kUnits, &wrap[0][0]);
    es::Uniform4fv(s.constantLocation, kUnits, &constant[0][0]);
    es::Uniform2fv(s.combineLocation, kUnits, &function[0][0]);
    es::Uniform3fv(s.sourceRgbLocation, kUnits, &sourceRgb[0][0]);
    es::Uniform3fv(s.operandRgbLocation, kUnits, &operandRgb[0][0]);
    es::Uniform3fv(s.sourceAlphaLocation, kUnits, &sourceAlpha[0][0]);
    es::Uniform3fv(s.operandAlphaLocation, kUnits, &operandAlpha[0][0]);
    // Sampler u reads ES texture unit u, the same numbering by which PopAttrib binds to
    // GL_TEXTURE0 + u. Samplers are set with the integer call.
    for (int u = 0; u < kUnits; ++u) es::Uniform1i(s.samplerLocation[u], u);
}

}  // namespace

// Draws from the caller's memory with the current state. BufferData copies vertices and indices,
// so both may be freed once this returns. With null `indices` the vertices are drawn in order and
// indexType and indexCount are ignored.
void draw(GLenum mode, const Vertex* vertices, size_t vertexCount, const void* indices, GLenum indexType,
          GLsizei indexCount) {
    State& s = state();
    ensureProgram(s);
    // Uniform calls write to the program in use, so this comes before the matrix and texture
    // uniforms.
    es::UseProgram(s.program);
    // One product on the CPU, as the native driver transforms by it.
    const Matrix mvp = multiply(s.projection, s.modelview);
    // ES 2.0 does not transpose on upload, so the product has to be column by column already.
    es::UniformMatrix4fv(s.mvpLocation, 1, GL_FALSE, mvp.m);
    setTextureUniforms(s);

    es::BindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    // Replaces the buffer's whole store, so a draw larger than the one before needs no resizing.
    es::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices,
                   GL_STREAM_DRAW);
    const GLuint attributes[4] = {kPosition, kColour, kTexCoord0, kTexCoord1};
    // The fourth offset is texCoord[1], 16 bytes after texCoord[0].
    const size_t offsets[4] = {offsetof(Vertex, position), offsetof(Vertex, colour), offsetof(Vertex, texCoord),
                               offsetof(Vertex, texCoord) + sizeof(float) * 4};
    for (int i = 0; i < 4; ++i) {
        es::EnableVertexAttribArray(attributes[i]);
        // While a buffer is bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it,
        // not an address. The vertex buffer must therefore be bound before this loop.
        es::VertexAttribPointer(attributes[i], 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offsets[i]));
    }
    if (indices) {
        // Six indices take 24 bytes as GL_UNSIGNED_INT; other types are sized as 16-bit, 12 bytes.
        const size_t indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
        es::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
        es::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize * static_cast<size_t>(indexCount)),
                       indices, GL_STREAM_DRAW);
        // The null pointer means offset 0 in the index buffer bound above.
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

// ensureProgram() fills in indexUint, so it runs before the answer is read: glDrawElements may ask
// before anything has been drawn. The draw() that follows then finds the program ready.
bool takesUintIndices() {
    State& s = state();
    ensureProgram(s);
    return s.indexUint;
}

}  // namespace vgl
