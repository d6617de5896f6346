/*
 * Builds a grid on a sphere and moves its vertices in and out along fixed directions to morph
 * between two parameter sets. init makes the grid once, with its indices and angle tables; each
 * frame then picks two sets and a factor, rewrites positions and t coordinates in shape, and draws
 * them from client memory. The sets come either from schedule, which keeps from, to and
 * lastShuffle between frames, or from steadyShape, which works them out from the seed and the time
 * and changes nothing. build has to run before shape or drawMesh, as it allocates the arrays they
 * use.
 */
#include "layers/BlobMesh.h"

#include <GL/gl.h>

#include <cmath>

#include "layers/ShapeRandom.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// x^n by repeated squaring; x^0 is 1 for every x, 0 included.
double integerPower(double x, int32_t n) {
    // Negating as unsigned keeps the most negative int32_t from overflowing.
    uint32_t e = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double result = 1.0;
    while (e != 0) {
        // Each set bit of the exponent multiplies in the matching power: for n = 5 (binary 101)
        // the result takes x, skips x^2 and takes x^4.
        if (e & 1u) result *= x;
        x *= x;
        e >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

void resize(std::vector<double>& values, int32_t count) { values.assign(static_cast<size_t>(count), 0.0); }

}  // namespace

void BlobMesh::init(int32_t rowCount, int32_t columnCount, int32_t periodMs) {
    // Read before the reshuffles draw from the generator, because steadyShape counts its draws
    // from this state; taken later, its shapes 0 and 1 would no longer be from and to.
    seed = ShapeRandom::current();
    build(rowCount, columnCount);
    lastShuffle = 0;
    period = periodMs;
    // The first call moves the old target into from and draws a new one; the second moves that
    // draw into from, leaving both sets random.
    reshuffle();
    reshuffle();
}

void BlobMesh::build(int32_t rowCount, int32_t columnCount) {
    rows = rowCount;
    columns = columnCount;
    // Frees the arrays of an earlier build, so that a mesh can be built again at another size.
    buffers.release();
    buffers.vertexCount = rows * columns;
    buffers.texCoords[0] = new float[static_cast<size_t>(buffers.vertexCount) * 2];
    buffers.positions = new float[static_cast<size_t>(buffers.vertexCount) * 3]();
    // Two triangles for each grid cell: 64 x 64 vertices make 63 x 63 cells and 126 * 63 = 7938
    // triangles.
    buffers.triangleCount = (2 * rows - 2) * (columns - 1);
    buffers.indices = new uint32_t[static_cast<size_t>(buffers.triangleCount) * 3];

    uint32_t* index = buffers.indices;
    for (int32_t j = 0; j < rows - 1; ++j) {
        for (int32_t k = 0; k < columns - 1; ++k) {
            // Vertices are numbered row by row: with 64 columns, row 1 and column 2 give g = 66
            // and below = 130, hence the triangles 66, 130, 67 and 130, 131, 67.
            const uint32_t g = static_cast<uint32_t>(j * columns + k);
            const uint32_t below = g + static_cast<uint32_t>(columns);
            // This order decides, under back-face culling, which side of each
            // triangle is seen.
            *index++ = g;
            *index++ = below;
            *index++ = g + 1;
            *index++ = below;
            *index++ = below + 1;
            *index++ = g + 1;
        }
    }

    rowAngle_.assign(static_cast<size_t>(rows), 0.0f);
    resize(rowSin_, rows);
    resize(rowCos_, rows);
    columnAngle_.assign(static_cast<size_t>(columns), 0.0f);
    resize(columnSin_, columns);
    resize(columnCos_, columns);
    for (Terms* terms : {&rowFrom_, &rowTo_}) {
        resize(terms->sine, rows);
        resize(terms->cosine, rows);
    }
    for (Terms* terms : {&columnFrom_, &columnTo_}) {
        resize(terms->sine, columns);
        resize(terms->cosine, columns);
    }

    float* st = buffers.texCoords[0];
    for (int32_t j = 0; j < rows; ++j) {
        // Dividing by rows - 1 puts the first row at angle 0 and the last at pi, which is why at
        // least two rows are needed.
        const float s = static_cast<float>(j) / static_cast<float>(rows - 1);
        rowAngle_[j] = s * kPi;
        rowSin_[j] = std::sin(static_cast<double>(rowAngle_[j]));
        rowCos_[j] = std::cos(static_cast<double>(rowAngle_[j]));
        for (int32_t k = 0; k < columns; ++k) {
            st[2 * (j * columns + k)] = s;
            // This t lasts only until the first call of shape, which overwrites it; s is never
            // rewritten.
            st[2 * (j * columns + k) + 1] = static_cast<float>(k) / static_cast<float>(columns - 1);
        }
    }
    // The last column lies at 2 pi, on top of the first. The angle multipliers are integers, so
    // both columns get the same radius up to rounding and the seam stays closed.
    for (int32_t k = 0; k < columns; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(columns - 1);
        columnAngle_[k] = t * kTwoPi;
        columnSin_[k] = std::sin(static_cast<double>(columnAngle_[k]));
        columnCos_[k] = std::cos(static_cast<double>(columnAngle_[k]));
    }
}

void BlobMesh::reshuffle() {
    // The copy comes before the new draws: the shape reached at factor 1 becomes the start at
    // factor 0, so the surface does not jump.
    from = to;
    for (int32_t& value : to.p) value = ShapeRandom::next() % 5;
}

float BlobMesh::schedule(int32_t time) {
    // 64-bit, so that no time value can overflow the comparison.
    if (static_cast<int64_t>(time) > static_cast<int64_t>(lastShuffle) + period) {
        // The new period starts at this frame, not at the moment the old one ran out. With period
        // 400 and lastShuffle 0, time 400 still gives factor 1; a frame at 450 reshuffles and
        // returns 0, and the next reshuffle comes after 850.
        reshuffle();
        lastShuffle = time;
    }
    const int64_t elapsed = static_cast<int64_t>(time) - lastShuffle;
    return static_cast<float>(static_cast<double>(elapsed) / period);
}

float BlobMesh::steadyShape(int32_t time, ShapeParams& fromSet, ShapeParams& toSet) const {
    const int64_t length = period < 1 ? 1 : period;
    // With period 400, time 1300 falls in morph 3: shape 3 uses draws 24 to 31, shape 4 draws 32
    // to 39, and the factor is (1300 - 1200) / 400 = 0.25.
    const int64_t morph = time < 0 ? 0 : time / length;
    auto shapeNumber = [&](int64_t n, ShapeParams& set) {
        for (int32_t i = 0; i < 8; ++i)
            set.p[i] = ShapeRandom::drawAfter(seed, static_cast<uint64_t>(n) * 8u + static_cast<uint64_t>(i)) % 5;
    };
    shapeNumber(morph, fromSet);
    shapeNumber(morph + 1, toSet);
    if (time < 0) return 0.0f;
    return static_cast<float>(static_cast<double>(time - morph * length) / static_cast<double>(length));
}

void BlobMesh::update(int32_t time) {
    const float factor = schedule(time);
    morph(from, to, factor);
}

void BlobMesh::morph(const ShapeParams& fromSet, const ShapeParams& toSet, float factor) {
    shape(fromSet, toSet, factor);
    drawMesh();
}

void BlobMesh::fillTerms(Terms& terms, const std::vector<float>& angles, int32_t sineMultiplier,
                         int32_t sineExponent, int32_t cosineMultiplier, int32_t cosineExponent) {
    for (size_t i = 0; i < angles.size(); ++i) {
        const double angle = angles[i];
        // Exponent 0 turns a term into the constant 1, even where the sine is 0, so it then only
        // adds to the radius evenly.
        terms.sine[i] = integerPower(std::sin(sineMultiplier * angle), sineExponent);
        terms.cosine[i] = integerPower(std::cos(cosineMultiplier * angle), cosineExponent);
    }
}

void BlobMesh::shape(const ShapeParams& fromSet, const ShapeParams& toSet, float factor) {
    const int32_t* a = fromSet.p;
    const int32_t* b = toSet.p;
    // Parameters 0 to 3 shape the rows and 4 to 7 the columns. On a 64 x 64 mesh this takes 512
    // powers a frame, where eight for every vertex would take 32768.
    fillTerms(rowFrom_, rowAngle_, a[0], a[1], a[2], a[3]);
    fillTerms(rowTo_, rowAngle_, b[0], b[1], b[2], b[3]);
    fillTerms(columnFrom_, columnAngle_, a[4], a[5], a[6], a[7]);
    fillTerms(columnTo_, columnAngle_, b[4], b[5], b[6], b[7]);

    const double f = factor;
    const double* columnSin = columnSin_.data();
    const double* columnCos = columnCos_.data();
    const double* fromCos = columnFrom_.cosine.data();
    const double* fromSin = columnFrom_.sine.data();
    const double* toCos = columnTo_.cosine.data();
    const double* toSin = columnTo_.sine.data();
    for (int32_t j = 0; j < rows; ++j) {
        const double sinTheta = rowSin_[j];
        const double cosTheta = rowCos_[j];
        const double fromRowCos = rowFrom_.cosine[j];
        const double fromRowSin = rowFrom_.sine[j];
        const double toRowCos = rowTo_.cosine[j];
        const double toRowSin = rowTo_.sine[j];
        float* position = buffers.positions + static_cast<size_t>(j) * columns * 3;
        float* st = buffers.texCoords[0] + static_cast<size_t>(j) * columns * 2;
        for (int32_t k = 0; k < columns; ++k) {
            // Summed in the order cos(phi), cos(theta), sin(phi), sin(theta).
            const double rFrom = ((fromCos[k] + fromRowCos) + fromSin[k]) + fromRowSin;
            const double rTo = ((toCos[k] + toRowCos) + toSin[k]) + toRowSin;
            // Linear in f: radii 2 and 4 at 0.25 give 2.5. A factor outside 0 to 1 extrapolates,
            // and a negative radius puts the vertex on the far side of the centre.
            const double r = rFrom + f * (rTo - rFrom);
            position[3 * k] = static_cast<float>(r * sinTheta * columnCos[k]);
            position[3 * k + 1] = static_cast<float>(r * cosTheta);
            position[3 * k + 2] = static_cast<float>(r * sinTheta * columnSin[k]);
            // The radius serves as t, so the texture slides over the surface as it swells and
            // shrinks.
            st[2 * k + 1] = static_cast<float>(r);
        }
    }
}

void BlobMesh::drawMesh() const {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 2 * sizeof(float), buffers.texCoords[0]);
    drawTriangles(buffers);
    // Client array state is not covered by glPushAttrib, so saveRendererState does not protect it
    // and it has to be switched off here.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
