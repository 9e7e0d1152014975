#pragma once
// Vectors and matrices in Direct3D's conventions: row vectors (v' = v * M),
// left-handed coordinates, angles in radians unless a name says degrees.

#include "platform/gfx/types.h"

namespace platform::gfx {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vector3&) const = default;
};

inline constexpr float kDegreesToRadians = 0.0174532925f;

float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Length(const Vector3& v);
// Unit vector; the zero vector stays zero.
Vector3 Normalize(const Vector3& v);

Matrix IdentityMatrix();
// a * b: with row vectors, a applies first.
Matrix Multiply(const Matrix& a, const Matrix& b);
Matrix TranslationMatrix(float x, float y, float z);
Matrix ScalingMatrix(float x, float y, float z);
// Rotations about one axis (row-vector form: about X, _22 = cos, _23 = sin,
// _32 = -sin, _33 = cos; likewise for Y and Z).
Matrix RotationX(float radians);
Matrix RotationY(float radians);
Matrix RotationZ(float radians);
// Left-handed view matrix looking from eye at a point.
Matrix LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// The point p transformed as (p, 1) * m, divided by w when w is not 0.
Vector3 TransformCoord(const Vector3& p, const Matrix& m);
// The direction d transformed as (d, 0) * m.
Vector3 TransformNormal(const Vector3& d, const Matrix& m);

}  // namespace platform::gfx
