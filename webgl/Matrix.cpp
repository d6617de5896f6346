/*
 * Builds and combines 4x4 float matrices stored column by column. Each transform multiplies the
 * given matrix in place from the right, so the one applied last acts first on a vertex. rotate,
 * ortho and frustum build a factor and pass it to multiply, while translate and scale update just
 * the affected columns. Float results depend on the order of operations, so regrouping an
 * expression can change their last bits.
 */
#include "webgl/Matrix.h"

#include <cmath>

namespace vgl {

namespace {
// Element at row r, column c.
float& at(Matrix& matrix, int r, int c) { return matrix.m[c * 4 + r]; }
float at(const Matrix& matrix, int r, int c) { return matrix.m[c * 4 + r]; }
}  // namespace

Matrix identityMatrix() { return Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// The result is built in a separate local, so callers can assign it back to one of the operands.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int i = 0; i < 4; ++i) {
        const float ai0 = at(a, i, 0), ai1 = at(a, i, 1), ai2 = at(a, i, 2), ai3 = at(a, i, 3);
        for (int j = 0; j < 4; ++j)
            at(product, i, j) = ai0 * at(b, 0, j) + ai1 * at(b, 1, j) + ai2 * at(b, 2, j) + ai3 * at(b, 3, j);
    }
    return product;
}

// Only the last column changes. On a matrix scaled by 2, translating x by 3 gives m[12] = 2 * 3 +
// 0 = 6.
void translate(Matrix& matrix, float x, float y, float z) {
    float* m = matrix.m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void scale(Matrix& matrix, float x, float y, float z) {
    float* m = matrix.m;
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void rotate(Matrix& matrix, float angle, float x, float y, float z) {
    if (angle == 0.0f) return;
    // The angle goes to radians in double, as the native driver converts it.
    const float radians = static_cast<float>(angle * M_PI / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    Matrix r = identityMatrix();
    // For a rotation about a single axis only the sign of that component counts, so z = 5 turns
    // like z = 1 without normalising.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(r, 0, 0) = c;
        at(r, 1, 1) = c;
        at(r, 0, 1) = z < 0.0f ? s : -s;
        at(r, 1, 0) = z < 0.0f ? -s : s;
    } else if (x == 0.0f && z == 0.0f && y != 0.0f) {
        at(r, 0, 0) = c;
        at(r, 2, 2) = c;
        at(r, 0, 2) = y < 0.0f ? -s : s;
        at(r, 2, 0) = y < 0.0f ? s : -s;
    } else if (y == 0.0f && z == 0.0f && x != 0.0f) {
        at(r, 1, 1) = c;
        at(r, 2, 2) = c;
        at(r, 1, 2) = x < 0.0f ? s : -s;
        at(r, 2, 1) = x < 0.0f ? -s : s;
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero or tiny axis has no usable direction, so the matrix stays as it was.
        if (length <= 1.0e-4f) return;
        x /= length;
        y /= length;
        z /= length;
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s;
        const float oneC = 1.0f - c;
        at(r, 0, 0) = (oneC * xx) + c;
        at(r, 0, 1) = (oneC * xy) - zs;
        at(r, 0, 2) = (oneC * zx) + ys;
        at(r, 1, 0) = (oneC * xy) + zs;
        at(r, 1, 1) = (oneC * yy) + c;
        at(r, 1, 2) = (oneC * yz) - xs;
        at(r, 2, 0) = (oneC * zx) - ys;
        at(r, 2, 1) = (oneC * yz) + xs;
        at(r, 2, 2) = (oneC * zz) + c;
    }
    matrix = multiply(matrix, r);
}

bool ortho(Matrix& matrix, float left, float right, float bottom, float top, float zNear, float zFar) {
    // Equal planes would divide by zero, so the matrix is left untouched. For left 0 and right 640
    // the x scale is 2 / 640 = 0.003125 and the offset -1, taking 0..640 to -1..1.
    if (left == right || bottom == top || zNear == zFar) return false;
    Matrix o = identityMatrix();
    at(o, 0, 0) = 2.0f / (right - left);
    at(o, 0, 3) = -(right + left) / (right - left);
    at(o, 1, 1) = 2.0f / (top - bottom);
    at(o, 1, 3) = -(top + bottom) / (top - bottom);
    at(o, 2, 2) = -2.0f / (zFar - zNear);
    at(o, 2, 3) = -(zFar + zNear) / (zFar - zNear);
    matrix = multiply(matrix, o);
    return true;
}

bool frustum(Matrix& matrix, float left, float right, float bottom, float top, float zNear, float zFar) {
    if (zNear <= 0.0f || zFar <= 0.0f || left == right || bottom == top || zNear == zFar) return false;
    // Starts from zeros, not the identity, because element (3, 3) must be 0 here.
    Matrix f{};
    at(f, 0, 0) = (2.0f * zNear) / (right - left);
    at(f, 0, 2) = (right + left) / (right - left);
    at(f, 1, 1) = (2.0f * zNear) / (top - bottom);
    at(f, 1, 2) = (top + bottom) / (top - bottom);
    at(f, 2, 2) = -(zFar + zNear) / (zFar - zNear);
    at(f, 2, 3) = -(2.0f * zFar * zNear) / (zFar - zNear);
    // Makes w equal -z, which gives the perspective divide. With zNear 1 and zFar 3 the depth row
    // is -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    at(f, 3, 2) = -1.0f;
    matrix = multiply(matrix, f);
    return true;
}

}  // namespace vgl
