/*
 * Builds transforms, applies them to vectors, and fits, scales and clamps rectangles, with no
 * state outside the objects passed in. The matrix builders all write through Set, and both
 * products treat a vector as a row on the left, so A.Multiply(out, B) gives a transform that
 * applies A first and then B. Results go through an out reference or replace the object itself,
 * and the aliasing this allows is why inputs are copied before the first write.
 */
#include "Core/Math.h"

#include <cmath>

void Matrix::Set(f32 m00, f32 m01, f32 m02, f32 m03, f32 m10, f32 m11, f32 m12, f32 m13, f32 m20, f32 m21,
                 f32 m22, f32 m23, f32 m30, f32 m31, f32 m32, f32 m33) {
  m[0][0] = m00, m[0][1] = m01, m[0][2] = m02, m[0][3] = m03;
  m[1][0] = m10, m[1][1] = m11, m[1][2] = m12, m[1][3] = m13;
  m[2][0] = m20, m[2][1] = m21, m[2][2] = m22, m[2][3] = m23;
  m[3][0] = m30, m[3][1] = m31, m[3][2] = m32, m[3][3] = m33;
}

void Matrix::Copy(const Matrix& source) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = source.m[r][c];
}

Matrix& Matrix::Multiply(Matrix& out, const Matrix& b) const {
  // The product is finished here before out is touched: MultiplyInPlace passes this matrix as out,
  // and writing directly would feed new elements into later sums.
  f32 t[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      t[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c] + m[r][3] * b.m[3][c];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = t[r][c];
  return out;
}

void Matrix::MultiplyInPlace(const Matrix& b) { Multiply(*this, b); }

void Matrix::SetIdentity() { Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

void Matrix::SetScaling(f32 sx, f32 sy, f32 sz) { Set(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1); }

void Matrix::SetTranslation(f32 tx, f32 ty, f32 tz) { Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1); }

void Matrix::SetRotationAxis(Vector4 axis, f32 angle) {
  f32 len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // Written as a negation so that a NaN length also ends in the identity; the formula below needs
  // a unit axis.
  if (!(len > 0)) {
    SetIdentity();
    return;
  }
  f32 x = axis.x / len, y = axis.y / len, z = axis.z / len;
  f32 s = std::sin(angle), c = std::cos(angle), k = 1 - c;
  // The rotation for row vectors (the transpose of the column-vector form).
  Set(k * x * x + c, k * x * y + s * z, k * x * z - s * y, 0,
      k * x * y - s * z, k * y * y + c, k * y * z + s * x, 0,
      k * x * z + s * y, k * y * z - s * x, k * z * z + c, 0,
      0, 0, 0, 1);
}

void Matrix::SetOrthoOffCenter(f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ) {
  // Each pair of limits must differ, or these divide by zero. With left 0 and right 1280, x = 0
  // gives -1 and x = 1280 gives 2 - 1 = 1.
  Set(2 / (right - left), 0, 0, 0,
      0, 2 / (top - bottom), 0, 0,
      0, 0, 1 / (farZ - nearZ), 0,
      (left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1);
}

Vector4& Vector4::Transform(Vector4& out, const Matrix& a) const {
  f32 vx = x, vy = y, vz = z, vw = w;
  out.x = vx * a.m[0][0] + vy * a.m[1][0] + vz * a.m[2][0] + vw * a.m[3][0];
  out.y = vx * a.m[0][1] + vy * a.m[1][1] + vz * a.m[2][1] + vw * a.m[3][1];
  out.z = vx * a.m[0][2] + vy * a.m[1][2] + vz * a.m[2][2] + vw * a.m[3][2];
  out.w = vx * a.m[0][3] + vy * a.m[1][3] + vz * a.m[2][3] + vw * a.m[3][3];
  return out;
}

void Vector4::Normalize() {
  f32 len = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(len > 0)) return;
  x /= len;
  y /= len;
  z /= len;
  w /= len;
}

void FloatRect::FitToAspect(f32 ratio) {
  f32 w = right - left, h = top - bottom;
  // At most one axis grows, so the old area stays covered: 4 wide by 2 high at ratio 1 gives d = 2
  // and becomes 4 by 4.
  f32 d = w * ratio - h;
  if (d > 0) {
    top += d / 2;
    bottom -= d / 2;
    return;
  }
  d = h / ratio - w;
  if (d > 0) {
    left -= d / 2;
    right += d / 2;
  }
}

void FloatRect::ScaleAboutCenter(f32 s) {
  if (!valid) return;
  f32 w = right - left, h = top - bottom;
  f32 dw = (w * s - w) / 2, dh = (h * s - h) / 2;
  left -= dw;
  right += dw;
  top += dh;
  bottom -= dh;
}

void FloatRect::ScaledCopy(FloatRect& out, f32 s) const {
  if (!valid) {
    out = FloatRect();
    return;
  }
  out = *this;
  out.ScaleAboutCenter(s);
}

void FloatRect::ClampInside(const FloatRect& b) {
  // Too wide for the bounds: the shift is the distance between the centres. For 0..10 in 6..10 it
  // is (6 - 0) / 2 = 3, giving 3..13 about 8.
  if (b.right - b.left < right - left) {
    f32 shift = ((b.left - left) - (right - b.right)) / 2;
    left += shift;
    right += shift;
  } else if (left < b.left) {
    // The width fits here, so aligning one edge cannot push the other out.
    f32 shift = b.left - left;
    left += shift;
    right += shift;
  } else if (right > b.right) {
    f32 shift = right - b.right;
    left -= shift;
    right -= shift;
  }
  if (b.top - b.bottom < top - bottom) {
    f32 shift = ((b.bottom - bottom) - (top - b.top)) / 2;
    bottom += shift;
    top += shift;
  } else if (bottom < b.bottom) {
    f32 shift = b.bottom - bottom;
    bottom += shift;
    top += shift;
  } else if (top > b.top) {
    f32 shift = top - b.top;
    bottom -= shift;
    top -= shift;
  }
}

void FloatRect::Lerp(const FloatRect& o, f32 t) {
  // t is not clamped, so a value outside 0 to 1 extrapolates.
  left += (o.left - left) * t;
  right += (o.right - right) * t;
  top += (o.top - top) * t;
  bottom += (o.bottom - bottom) * t;
}

f32 CatmullRom(f32 p0, f32 p1, f32 p2, f32 p3, f32 t) {
  f32 t2 = t * t, t3 = t2 * t;
  // The four weights sum to 1 for every t. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and
  // -0.0625, so the curve can overshoot: 0, 1, 1, 0 gives 1.125.
  f32 w0 = -0.5f * t3 + t2 - 0.5f * t;
  f32 w1 = 1.5f * t3 - 2.5f * t2 + 1.0f;
  f32 w2 = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
  f32 w3 = 0.5f * t3 - 0.5f * t2;
  return w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
}
