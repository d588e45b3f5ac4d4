// The program's small value types: Matrix (4 by 4, row vectors, row-major, translation in the
// fourth row), Vector4, FloatRect (y grows upward) and scalar Catmull-Rom interpolation.
#pragma once
#include "Core/Types.h"

struct Vector4;

// m[row][column]; a point (x, y, z, 1) is multiplied from the left, so the translation is in
// m[3][0..2] (elements 12, 13, 14). Shaders that expect column vectors get it transposed.
struct Matrix {
  f32 m[4][4];

  // The identity.
  Matrix() { SetIdentity(); }
  Matrix(f32 m00, f32 m01, f32 m02, f32 m03, f32 m10, f32 m11, f32 m12, f32 m13, f32 m20, f32 m21,
         f32 m22, f32 m23, f32 m30, f32 m31, f32 m32, f32 m33) {
    Set(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
  }

  void Set(f32 m00, f32 m01, f32 m02, f32 m03, f32 m10, f32 m11, f32 m12, f32 m13, f32 m20, f32 m21,
           f32 m22, f32 m23, f32 m30, f32 m31, f32 m32, f32 m33);
  void Copy(const Matrix& source);
  // this := this * m
  void MultiplyInPlace(const Matrix& m);
  // out := this * m; out may be this or m.
  Matrix& Multiply(Matrix& out, const Matrix& m) const;
  void SetIdentity();
  void SetScaling(f32 sx, f32 sy, f32 sz);
  void SetTranslation(f32 tx, f32 ty, f32 tz);
  // Rotation by `angle` radians about (axis.x, axis.y, axis.z); w is ignored. About (0, 0, 1) it
  // turns (1, 0, 0) toward (0, 1, 0). A zero axis gives the identity.
  void SetRotationAxis(Vector4 axis, f32 angle);
  // Left-handed off-centre orthographic projection of [left, right] x [bottom, top] x [near, far]
  // onto x and y from -1 to 1 and depth from 0 to 1. Note the argument order.
  void SetOrthoOffCenter(f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ);

  const f32* Data() const { return &m[0][0]; }
  f32* Data() { return &m[0][0]; }
};

struct Vector4 {
  f32 x = 0, y = 0, z = 0, w = 0;

  Vector4() {}
  // w = 0: a direction, which a translation leaves alone.
  Vector4(f32 vx, f32 vy, f32 vz) : x(vx), y(vy), z(vz), w(0) {}
  void Set(f32 vx, f32 vy, f32 vz, f32 vw) {
    x = vx;
    y = vy;
    z = vz;
    w = vw;
  }
  // out := this * matrix over all four components; out may be this.
  Vector4& Transform(Vector4& out, const Matrix& matrix) const;
  // Scales to length 1 over all four components; a zero vector stays zero.
  void Normalize();
};

// A rectangle with y growing upward: top is the largest y, bottom the smallest.
struct FloatRect {
  f32 left = 0, right = 0, top = 0, bottom = 0;
  bool valid = false;  // false only for a default-constructed rectangle

  FloatRect() {}
  FloatRect(f32 l, f32 r, f32 t, f32 b) : left(l), right(r), top(t), bottom(b), valid(true) {}
  void Set(f32 l, f32 r, f32 t, f32 b) {
    left = l;
    right = r;
    top = t;
    bottom = b;
    valid = true;
  }
  f32 Width() const { return right - left; }
  f32 Height() const { return top - bottom; }
  // Grows the rectangle about its centre until height / width equals the ratio.
  void FitToAspect(f32 ratio);
  // Scales width and height about the centre; a rectangle that is not valid is left unchanged.
  void ScaleAboutCenter(f32 factor);
  // out := this scaled about its centre (valid); all zero and not valid when this is not valid.
  void ScaledCopy(FloatRect& out, f32 factor) const;
  // Moves the rectangle into the bounds without changing its size; centred on an axis where the
  // bounds are smaller than it.
  void ClampInside(const FloatRect& bounds);
  // Each edge moves the fraction t toward the other's; valid is unchanged.
  void Lerp(const FloatRect& other, f32 t);
};

// Uniform Catmull-Rom spline through four values, between p1 (t = 0) and p2 (t = 1).
f32 CatmullRom(f32 p0, f32 p1, f32 p2, f32 p3, f32 t);
