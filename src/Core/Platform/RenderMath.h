// The renderer's view of a Matrix: 16 floats, row-major, row vectors (translation in elements 12..14),
// as the registers receive them, and the few builders the renderer needs for its own matrices.
#pragma once
#include "Core/Types.h"

class Matrix;

// The matrix's 16 floats in row-major order.
inline const f32* MatrixFloats(const Matrix* m) { return reinterpret_cast<const f32*>(m); }
inline const Matrix* AsMatrix(const f32* m) { return reinterpret_cast<const Matrix*>(m); }

inline void SetIdentityMatrix(f32* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

inline const f32* IdentityMatrix() {
  alignas(16) static const f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return kIdentity;
}

// Left-handed off-centre orthographic projection of [left, right] x [bottom, top] x [near, far]; z maps to
// [0, 1]. The argument order is top, bottom, left, right.
inline void SetOrthoOffCenterMatrix(f32* m, f32 top, f32 bottom, f32 left, f32 right, f32 zNear, f32 zFar) {
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = 2.0f / (right - left);
  m[5] = 2.0f / (top - bottom);
  m[10] = 1.0f / (zFar - zNear);
  m[12] = (left + right) / (left - right);
  m[13] = (top + bottom) / (bottom - top);
  m[14] = zNear / (zNear - zFar);
  m[15] = 1.0f;
}

inline void SetScalingMatrix(f32* m, f32 sx, f32 sy, f32 sz) {
  SetIdentityMatrix(m);
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
}

// out = a * b (a applied first to a row vector).
inline void MultiplyMatrix(f32* out, const f32* a, const f32* b) {
  f32 r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                     a[i * 4 + 3] * b[3 * 4 + j];
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}
