/*
 * Provides the vector and 4x4 matrix math used by the layer's 3D code, in row-vector form where a
 * point is multiplied on the left of a matrix. Builders start from IdentityMatrix and overwrite a
 * few entries. Multiply composes them, and TransformCoord and TransformNormal apply the result to
 * points and directions.
 */
#include "platform/gfx/matrix.h"

#include <cmath>
#include <cstring>

namespace platform::gfx {

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

Vector3 Normalize(const Vector3& v) {
  const float len = Length(v);
  // A zero-length input returns the zero vector instead of dividing by zero, so callers must be
  // ready for a zero result.
  return len > 0 ? v * (1.0f / len) : Vector3{};
}

Matrix IdentityMatrix() {
  Matrix m;
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  // Same order of sums as the textbook loop, so results are bit-identical.
  float x[16], y[16], r[16];
  // Copies each matrix as sixteen floats, _11 through _44 row by row as this indexing expects, so
  // row i, column j sits at i * 4 + j.
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += x[i * 4 + k] * y[k * 4 + j];
      r[i * 4 + j] = sum;
    }
  }
  Matrix m;
  std::memcpy(&m, r, sizeof r);
  return m;
}

Matrix TranslationMatrix(float x, float y, float z) {
  Matrix m = IdentityMatrix();
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

Matrix ScalingMatrix(float x, float y, float z) {
  Matrix m = IdentityMatrix();
  m._11 = x;
  m._22 = y;
  m._33 = z;
  return m;
}

Matrix RotationX(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix m = IdentityMatrix();
  // For 90 degrees c is about 0 and s is 1, so the row vector (0, 1, 0) becomes about (0, 0, 1),
  // turning y toward z.
  m._22 = c;
  m._23 = s;
  m._32 = -s;
  m._33 = c;
  return m;
}

Matrix RotationY(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix m = IdentityMatrix();
  m._11 = c;
  m._13 = -s;
  m._31 = s;
  m._33 = c;
  return m;
}

Matrix RotationZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix m = IdentityMatrix();
  m._11 = c;
  m._12 = s;
  m._21 = -s;
  m._22 = c;
  return m;
}

Matrix LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  const Vector3 z = Normalize(at - eye);
  // When up is parallel to the view direction the cross product is zero, and Normalize then leaves
  // x, and so y, at zero.
  const Vector3 x = Normalize(Cross(up, z));
  const Vector3 y = Cross(z, x);
  Matrix m = IdentityMatrix();
  m._11 = x.x; m._12 = y.x; m._13 = z.x;
  m._21 = x.y; m._22 = y.y; m._23 = z.y;
  m._31 = x.z; m._32 = y.z; m._33 = z.z;
  // The translation row holds minus the eye's coordinate along each axis, so the eye itself maps
  // to the origin.
  m._41 = -Dot(x, eye);
  m._42 = -Dot(y, eye);
  m._43 = -Dot(z, eye);
  return m;
}

Vector3 TransformCoord(const Vector3& p, const Matrix& m) {
  const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
  const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
  const float z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
  const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
  // Dividing only when w is neither 0 nor 1 skips the work for affine matrices and avoids a
  // division by zero. For example, x, y, z = 2, 4, 6 with w = 2 gives (1, 2, 3).
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

Vector3 TransformNormal(const Vector3& d, const Matrix& m) {
  // Row _41.._44 is left out because a direction has w = 0, so translation never moves it.
  return {d.x * m._11 + d.y * m._21 + d.z * m._31, d.x * m._12 + d.y * m._22 + d.z * m._32,
          d.x * m._13 + d.y * m._23 + d.z * m._33};
}

}  // namespace platform::gfx
