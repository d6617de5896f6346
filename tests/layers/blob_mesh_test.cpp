/*
 * Checks the blob's grid, its random shape parameters, the morph between two shapes and the
 * schedule that replaces them. The expected vertices come from a slow, direct version of the shape
 * formula in this test code, which the mesh's own arrays are compared with. The random source is
 * shared state: init takes sixteen draws and a reshuffle eight more, so the fixture resets it and
 * the tests count draws to prove that nothing else consumed any. After a morph the second texture
 * coordinate holds the radius, which many checks read instead of measuring the position.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "layers/BlobMesh.h"
#include "layers/ShapeRandom.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GlTest.h"

namespace {

// The values equal the first draws of the generator modulo 5: 41, 18467, 6334 and 26500 give 1, 2,
// 4 and 0. Changing the generator or the order of draws changes all three sets.
const ShapeParams kFirstFrom{{1, 2, 4, 0, 4, 4, 3, 3}};
const ShapeParams kFirstTo{{2, 4, 0, 0, 1, 2, 1, 1}};
const ShapeParams kThirdSet{{0, 2, 2, 1, 1, 4, 2, 3}};

std::string text(const ShapeParams& set) {
    std::string out = "(";
    for (int i = 0; i < 8; ++i) out += std::to_string(set.p[i]) + (i < 7 ? ", " : ")");
    return out;
}

struct Vertex {
    float x, y, z, s, t;
};

// Vertices are stored row by row, three floats for a position and two for a texture coordinate.
// Vertex (16, 16) is number 16 * 64 + 16 = 1040, so its position starts at float 3120.
Vertex vertexAt(const BlobMesh& mesh, int j, int k) {
    const int v = j * mesh.columns + k;
    const float* p = mesh.buffers.positions + 3 * v;
    const float* st = mesh.buffers.texCoords[0] + 2 * v;
    return {p[0], p[1], p[2], st[0], st[1]};
}

// The shape written out plainly, one pow, sin and cos per term.
double radius(const ShapeParams& set, double theta, double phi) {
    // Even entries are frequencies and odd ones exponents. An exponent of 0 makes its term 1 even
    // where the base is 0, and whole exponents keep pow defined for negative bases.
    const int32_t* p = set.p;
    return std::pow(std::cos(p[6] * phi), p[7]) + std::pow(std::cos(p[2] * theta), p[3]) +
           std::pow(std::sin(p[4] * phi), p[5]) + std::pow(std::sin(p[0] * theta), p[1]);
}

// The factor is not clamped, so values below 0 or above 1 extrapolate beyond the two shapes. The
// angles are rounded to float before the radius is computed in double.
Vertex plainVertex(const ShapeParams& from, const ShapeParams& to, float factor, int j, int k) {
    const float theta = static_cast<float>(j) / 63.0f * 3.1415927f;
    const float phi = static_cast<float>(k) / 63.0f * 6.2831855f;
    const double rFrom = radius(from, theta, phi);
    const double r = rFrom + factor * (radius(to, theta, phi) - rFrom);
    return {static_cast<float>(r * std::sin(theta) * std::cos(phi)), static_cast<float>(r * std::cos(theta)),
            static_cast<float>(r * std::sin(theta) * std::sin(phi)), static_cast<float>(j) / 63.0f,
            static_cast<float>(r)};
}

// The n-th draw (from 1) of a fresh ShapeRandom; leaves the state fresh.
int32_t freshDraw(int n) {
    // Both resets discard the caller's place in the sequence. A test that wants to compare its own
    // next draw must take it before calling this.
    ShapeRandom::reset();
    int32_t value = 0;
    for (int i = 0; i < n; ++i) value = ShapeRandom::next();
    ShapeRandom::reset();
    return value;
}

}  // namespace

// morph draws, so every mesh test runs with a real context.
class BlobMeshTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ShapeRandom::reset();
    }
};

TEST_F(BlobMeshTest, GridCountsAndTriangleOrder) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    EXPECT_EQ(mesh.buffers.vertexCount, 4096);
    // 63 * 63 cells with two triangles each make 7938 triangles, or 23814 indices. The count is
    // asserted because the loops below read that many.
    ASSERT_EQ(mesh.buffers.triangleCount, 7938);
    const uint32_t* index = mesh.buffers.indices;
    const uint32_t expectedFirst[6] = {0, 64, 1, 64, 65, 1};
    // The last cell starts at row 62, column 62: 62 * 64 + 62 = 4030. Its other corners are 4031,
    // 4094 and 4095.
    const uint32_t expectedLast[6] = {4030, 4094, 4031, 4094, 4095, 4031};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(index[i], expectedFirst[i]) << "first triangles, index " << i;
        EXPECT_EQ(index[23814 - 6 + i], expectedLast[i]) << "last triangles, index " << i;
    }
    // Every triangle joins neighbours in one grid cell: the grid does not
    // wrap from column 63 to 0, nor across the poles.
    for (int i = 0; i < 23814; i += 3) {
        // The low marks start at 64, one above the largest row or column, so the first corner
        // replaces them.
        uint32_t lowRow = 64, highRow = 0, lowColumn = 64, highColumn = 0;
        for (int c = 0; c < 3; ++c) {
            ASSERT_LT(index[i + c], 4096u);
            lowRow = std::min(lowRow, index[i + c] / 64);
            highRow = std::max(highRow, index[i + c] / 64);
            lowColumn = std::min(lowColumn, index[i + c] % 64);
            highColumn = std::max(highColumn, index[i + c] % 64);
        }
        ASSERT_EQ(highRow - lowRow, 1u) << "triangle " << i / 3;
        // A triangle across the seam would span columns 0 and 63 and give a difference of 63.
        ASSERT_EQ(highColumn - lowColumn, 1u) << "triangle " << i / 3;
    }
    EXPECT_EQ(mesh.period, 400);
    EXPECT_EQ(mesh.lastShuffle, 0);
}

TEST_F(BlobMeshTest, TextureCoordinatesBeforeTheFirstMorph) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    for (int j = 0; j < 64; ++j) {
        for (int k = 0; k < 64; ++k) {
            const Vertex v = vertexAt(mesh, j, k);
            // Here t is the column fraction. The first morph overwrites it with the radius, so
            // this has to be read before any morph.
            ASSERT_FLOAT_EQ(v.s, j / 63.0f) << j << ", " << k;
            ASSERT_FLOAT_EQ(v.t, k / 63.0f) << j << ", " << k;
        }
    }
    EXPECT_EQ(vertexAt(mesh, 63, 63).s, 1.0f);
    EXPECT_EQ(vertexAt(mesh, 0, 63).t, 1.0f);
}

TEST_F(BlobMeshTest, FirstShapeSetsFromAFreshRandomSource) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    EXPECT_EQ(mesh.from, kFirstFrom) << text(mesh.from);
    EXPECT_EQ(mesh.to, kFirstTo) << text(mesh.to);
    // A reshuffle moves the old target into from and draws a new target, which keeps the shape
    // continuous at the change.
    mesh.reshuffle();
    EXPECT_EQ(mesh.from, kFirstTo) << text(mesh.from);
    EXPECT_EQ(mesh.to, kThirdSet) << text(mesh.to);
    // Three sets took exactly 24 draws.
    const int32_t next = ShapeRandom::next();
    EXPECT_EQ(next, freshDraw(25));
}

TEST_F(BlobMeshTest, RandomSourceIsTheStatedGenerator) {
    // state = state * 214013 + 2531011 from 1, bits 16..30.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int32_t value : expected) EXPECT_EQ(ShapeRandom::next(), value);
}

TEST_F(BlobMeshTest, VertexSixteenSixteenAcrossTheMorph) {
    struct Case {
        float factor;
        double r;
    };
    // The radius is blended linearly, so the middle value is the mean of the outer two: (1.51298 +
    // 2.97321) / 2 = 2.24309.
    const Case cases[] = {{0.0f, 1.51298}, {0.5f, 2.24309}, {1.0f, 2.97321}};
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    for (const Case& c : cases) {
        mesh.morph(kFirstFrom, kFirstTo, c.factor);
        const Vertex v = vertexAt(mesh, 16, 16);
        EXPECT_NEAR(v.t, c.r, 1e-5) << "factor " << c.factor;
        // The direction has length 1, so the distance from the origin must equal the radius stored
        // in t.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), c.r, 1e-5) << "factor " << c.factor;
        EXPECT_EQ(v.s, 16.0f / 63.0f);
        if (c.factor == 0.0f) {
            // x is slightly negative because column 16 lies just past a quarter turn: 16 / 63 *
            // 360 is about 91.4 degrees.
            EXPECT_NEAR(v.x, -0.0270, 1e-4);
            EXPECT_NEAR(v.y, 1.0564, 1e-4);
            EXPECT_NEAR(v.z, 1.0828, 1e-4);
        }
    }
}

TEST_F(BlobMeshTest, PolesOfTheFirstShapes) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    // Both shapes have radius 2 at either pole, from two cosine terms of 1 and two sine terms of
    // 0, so the factor must make no difference.
    for (float factor : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(factor);
        mesh.morph(kFirstFrom, kFirstTo, factor);
        const Vertex top = vertexAt(mesh, 0, 0);
        EXPECT_FLOAT_EQ(top.t, 2.0f);
        EXPECT_NEAR(top.x, 0.0f, 1e-6);
        EXPECT_FLOAT_EQ(top.y, 2.0f);
        EXPECT_NEAR(top.z, 0.0f, 1e-6);
        const Vertex bottom = vertexAt(mesh, 63, 0);
        // The float value of pi is not exact, so the sine at the last row is tiny but not zero;
        // hence a tolerance.
        EXPECT_NEAR(bottom.x, 0.0f, 1e-6);
        EXPECT_NEAR(bottom.y, -2.0f, 1e-6);
        EXPECT_NEAR(bottom.z, 0.0f, 1e-6);
    }
}

TEST_F(BlobMeshTest, EveryVertexMatchesThePlainFormula) {
    struct Case {
        const char* name;
        ShapeParams from, to;
        float factor;
    };
    const Case cases[] = {
        {"first sets, start", kFirstFrom, kFirstTo, 0.0f},
        {"first sets, a third", kFirstFrom, kFirstTo, 0.3333f},
        {"first sets, end", kFirstFrom, kFirstTo, 1.0f},
        {"time ran backwards", kFirstTo, kThirdSet, -1.75f},
        {"past the end", kThirdSet, kFirstFrom, 1.6f},
        {"largest parameters", {{4, 4, 4, 4, 4, 4, 4, 4}}, {{4, 3, 4, 3, 4, 3, 4, 3}}, 0.25f},
        {"odd powers of negative bases", {{3, 1, 3, 3, 3, 1, 3, 3}}, {{1, 3, 2, 1, 2, 3, 1, 1}}, 0.75f},
    };
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mesh.morph(c.from, c.to, c.factor);
        int mismatches = 0;
        for (int j = 0; j < 64; ++j) {
            for (int k = 0; k < 64; ++k) {
                const Vertex got = vertexAt(mesh, j, k);
                const Vertex want = plainVertex(c.from, c.to, c.factor, j, k);
                // Single-precision rounding of values up to about 4 in size.
                const float tolerance = 1e-6f;
                if (std::fabs(got.x - want.x) > tolerance || std::fabs(got.y - want.y) > tolerance ||
                    std::fabs(got.z - want.z) > tolerance || std::fabs(got.t - want.t) > tolerance ||
                    got.s != want.s) {
                    // Counting goes on after three messages, so a broken formula reports its
                    // extent without printing thousands of vertices.
                    if (mismatches++ < 3)
                        ADD_FAILURE() << "vertex (" << j << ", " << k << "): got (" << got.x << ", " << got.y << ", "
                                      << got.z << ") t " << got.t << ", want (" << want.x << ", " << want.y << ", "
                                      << want.z << ") t " << want.t;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(BlobMeshTest, AllZeroParametersGiveASphereOfRadiusFour) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    // Relies on default-constructed parameters being zero. Each of the four terms is then
    // something to the power 0, so the radius is 4 everywhere.
    const ShapeParams zero;
    mesh.morph(zero, zero, 0.5f);
    for (int v = 0; v < 4096; ++v) {
        const float* p = mesh.buffers.positions + 3 * v;
        ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 4.0f, 2e-6f) << "vertex " << v;
        ASSERT_EQ(mesh.buffers.texCoords[0][2 * v + 1], 4.0f) << "vertex " << v;
    }
}

TEST_F(BlobMeshTest, UpdateReshufflesOnlyOncePastThePeriod) {
    // Radius of vertex (16, 16) for the first from and to sets.
    const double fromRadius = 1.51298, toRadius = 2.97321;
    {
        SCOPED_TRACE("period ends at 400");
        BlobMesh mesh;
        mesh.init(64, 64, 400);
        mesh.update(400);  // not past the period: factor 1, the shape is `to`
        EXPECT_EQ(mesh.lastShuffle, 0);
        EXPECT_EQ(mesh.from, kFirstFrom);
        EXPECT_EQ(mesh.to, kFirstTo);
        EXPECT_NEAR(vertexAt(mesh, 16, 16).t, toRadius, 1e-5);

        mesh.update(401);  // one reshuffle: the old `to` is the new `from`, at factor 0
        EXPECT_EQ(mesh.lastShuffle, 401);
        EXPECT_EQ(mesh.from, kFirstTo);
        EXPECT_EQ(mesh.to, kThirdSet);
        EXPECT_NEAR(vertexAt(mesh, 16, 16).t, toRadius, 1e-5);

        mesh.update(601);  // half-way through the new period
        EXPECT_EQ(mesh.lastShuffle, 401);
        EXPECT_NEAR(vertexAt(mesh, 16, 16).t, plainVertex(kFirstTo, kThirdSet, 0.5f, 16, 16).t, 1e-6);
    }
    {
        SCOPED_TRACE("jump from 0 to 1000");
        // The block above has already used 24 draws, so the sequence must start over for the same
        // sets to appear.
        ShapeRandom::reset();
        BlobMesh mesh;
        mesh.init(64, 64, 400);
        mesh.update(0);
        EXPECT_EQ(mesh.lastShuffle, 0);
        EXPECT_NEAR(vertexAt(mesh, 16, 16).t, fromRadius, 1e-5);
        // 1000 lies two and a half periods after 0, yet the sets move on by one step and the new
        // period starts at 1000 itself, not at 800.
        mesh.update(1000);
        EXPECT_EQ(mesh.lastShuffle, 1000);
        EXPECT_EQ(mesh.from, kFirstTo);
        EXPECT_EQ(mesh.to, kThirdSet);
        EXPECT_NEAR(vertexAt(mesh, 16, 16).t, toRadius, 1e-5);
        // No catching up: one reshuffle only, eight draws.
        const int32_t next = ShapeRandom::next();
        EXPECT_EQ(next, freshDraw(25));
    }
}

TEST_F(BlobMeshTest, FramesAllocateNothing) {
    BlobMesh mesh;
    mesh.init(64, 64, 400);
    allocationcounter::start();
    // Five seconds of frames, reshuffles included; the draw itself is the
    // driver's business and is left out.
    for (int32_t time = 0; time <= 5000; time += 16) mesh.shape(mesh.from, mesh.to, mesh.schedule(time));
    // The counts are stored first and compared after both measurements, which keeps the test's own
    // checks out of them.
    const long duringFrames = allocationcounter::stop();
    // The counter does count: building a mesh allocates.
    allocationcounter::start();
    BlobMesh another;
    another.init(8, 8, 400);
    const long duringBuild = allocationcounter::stop();
    EXPECT_EQ(duringFrames, 0);
    EXPECT_GT(duringBuild, 0);
    // Proves that the measured loop did reshuffle. With 16 ms steps the first frame past a period
    // comes after 416, so the last of twelve reshuffles falls on 4992.
    EXPECT_GT(mesh.lastShuffle, 4000);
}
