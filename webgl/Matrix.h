#pragma once
// 4 x 4 float matrices, column-major as GL stores them, built and multiplied
// in the order and precision Mesa uses, so that queried matrices equal the
// native driver's bit for bit. Private to webgl/.
namespace vgl {

struct Matrix {
    float m[16];
};

Matrix identityMatrix();
// a * b (b applied first to a vertex).
Matrix multiply(const Matrix& a, const Matrix& b);
void translate(Matrix& matrix, float x, float y, float z);
void scale(Matrix& matrix, float x, float y, float z);
// Degrees about (x, y, z); an axis shorter than 1e-4 leaves the matrix.
void rotate(Matrix& matrix, float angle, float x, float y, float z);
// Multiply by the ortho / frustum matrix; false (nothing changed) for the
// arguments GL refuses.
bool ortho(Matrix& matrix, float left, float right, float bottom, float top, float zNear, float zFar);
bool frustum(Matrix& matrix, float left, float right, float bottom, float top, float zNear, float zFar);

}  // namespace vgl
