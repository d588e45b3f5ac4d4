// Matrix and vector conventions (row vectors, translation in the fourth row), rectangles with y up,
// and Catmull-Rom.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Math.h"

namespace {
// Checks the matrix, vector, rectangle and spline code against results small enough to work out by
// hand. Points pass through Transform, which writes to an output vector and returns it, so a call
// can go straight into ExpectVector. Rectangles are changed in place and then handed to
// ExpectRect, in the order left, right, top, bottom. The tests share no state and can run in any
// order.
void ExpectVector(const Vector4& v, f32 x, f32 y, f32 z, f32 w) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
  EXPECT_NEAR(v.w, w, 1e-5f);
}

// The tolerance is wider than for vectors because expected values such as 66.6667 are written
// rounded.
void ExpectRect(const FloatRect& r, f32 l, f32 rt, f32 t, f32 b) {
  EXPECT_NEAR(r.left, l, 1e-3f);
  EXPECT_NEAR(r.right, rt, 1e-3f);
  EXPECT_NEAR(r.top, t, 1e-3f);
  EXPECT_NEAR(r.bottom, b, 1e-3f);
}

TEST(MathTest, TranslationLivesInTheFourthRowAndSparesDirections) {
  Matrix t;
  t.SetTranslation(5, 6, 7);
  EXPECT_EQ(t.Data()[12], 5);
  EXPECT_EQ(t.Data()[13], 6);
  EXPECT_EQ(t.Data()[14], 7);
  Vector4 point, out;
  point.Set(1, 2, 3, 1);
  ExpectVector(point.Transform(out, t), 6, 8, 10, 1);
  // The three-argument constructor leaves w at 0, which cancels the fourth row, so a direction is
  // not moved.
  ExpectVector(Vector4(1, 0, 0).Transform(out, t), 1, 0, 0, 0);
}

TEST(MathTest, MultiplyAppliesThisFirstThenTheArgument) {
  Matrix scale, move, both;
  scale.SetScaling(2, 3, 4);
  move.SetTranslation(10, 0, 0);
  scale.Multiply(both, move);  // scale, then move
  Vector4 p, out;
  p.Set(1, 1, 1, 1);
  // x is 1 * 2 + 10 = 12. The other order would give (1 + 10) * 2 = 22, as the last check shows.
  ExpectVector(p.Transform(out, both), 12, 3, 4, 1);
  Matrix inPlace;
  inPlace.Copy(scale);
  inPlace.MultiplyInPlace(move);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(inPlace.Data()[i], both.Data()[i]);
  // The result overwrites the left operand, so Multiply must not read elements it has already
  // replaced.
  move.Multiply(move, scale);  // out may be this
  ExpectVector(p.Transform(out, move), 22, 3, 4, 1);
}

TEST(MathTest, RotationAboutTheScreenAxis) {
  Matrix r;
  const f32 a = 0.7f;
  r.SetRotationAxis(Vector4(0, 0, 2), a);  // the axis need not have length 1
  Vector4 out;
  // With y up, a positive angle about +z turns +x towards +y, and so the downward vector towards
  // +x.
  ExpectVector(Vector4(0, -1, 0).Transform(out, r), std::sin(a), -std::cos(a), 0, 0);
  ExpectVector(Vector4(1, 0, 0).Transform(out, r), std::cos(a), std::sin(a), 0, 0);
  r.SetRotationAxis(Vector4(1, 0, 0), f32(M_PI / 2));
  ExpectVector(Vector4(0, 1, 0).Transform(out, r), 0, 0, 1, 0);
  // An axis of length 0 cannot be normalised; the rotation must then leave vectors as they are
  // instead of filling them with NaN.
  r.SetRotationAxis(Vector4(0, 0, 0), 1.0f);
  ExpectVector(Vector4(1, 2, 3).Transform(out, r), 1, 2, 3, 0);
}

TEST(MathTest, OrthoOffCenterMapsTheBoxToTheUnitView) {
  Matrix o;
  o.SetOrthoOffCenter(1, -1, -16.f / 9, 16.f / 9, 0, 100);  // top, bottom, left, right, near, far
  Vector4 p, out;
  p.Set(16.f / 9, 1, 100, 1);
  ExpectVector(p.Transform(out, o), 1, 1, 1, 1);
  p.Set(-16.f / 9, -1, 0, 1);
  ExpectVector(p.Transform(out, o), -1, -1, 0, 1);
  // A box that is not centred on the origin tests the offset terms: its middle (10, 5, 0) lands on
  // x = y = 0 and, since depth runs from 0 to 1, on z = 0.5.
  o.SetOrthoOffCenter(10, 0, 0, 20, -1, 1);
  p.Set(10, 5, 0, 1);
  ExpectVector(p.Transform(out, o), 0, 0, 0.5f, 1);
}

TEST(MathTest, NormalizeUsesAllFourComponents) {
  Vector4 v;
  v.Set(1, 1, 1, 1);
  // The length is sqrt(1 + 1 + 1 + 1) = 2, so each component becomes 0.5; leaving w out would
  // divide by sqrt(3).
  v.Normalize();
  ExpectVector(v, 0.5f, 0.5f, 0.5f, 0.5f);
  Vector4 zero;
  zero.Normalize();
  ExpectVector(zero, 0, 0, 0, 0);
}

// The ratio is height over width, and the rectangle only ever grows about its centre. 160 x 90
// needs a height of 160 * 0.75 = 120, while 100 x 100 needs a width of 100 / 0.75 = 133.33.
TEST(MathTest, FitToAspect) {
  FloatRect wide(-80, 80, 45, -45);
  wide.FitToAspect(0.75f);
  ExpectRect(wide, -80, 80, 60, -60);
  FloatRect square(-50, 50, 50, -50);
  square.FitToAspect(0.75f);
  ExpectRect(square, -66.6667f, 66.6667f, 50, -50);
  FloatRect exact(0, 4, 3, 0);
  exact.FitToAspect(0.75f);
  ExpectRect(exact, 0, 4, 3, 0);
}

TEST(MathTest, ScalingAboutTheCentre) {
  FloatRect r(0, 10, 4, 0);
  // The centre (5, 2) stays put while the half sizes 5 and 2 double to 10 and 4.
  r.ScaleAboutCenter(2);
  ExpectRect(r, -5, 15, 6, -2);
  FloatRect copy;
  r.ScaledCopy(copy, 0.5f);
  EXPECT_TRUE(copy.valid);
  ExpectRect(copy, 0, 10, 4, 0);
  FloatRect invalid;
  invalid.ScaleAboutCenter(3);
  ExpectRect(invalid, 0, 0, 0, 0);
  FloatRect out(1, 2, 3, 4);
  // An invalid source overwrites the target's old edges and clears its valid flag.
  invalid.ScaledCopy(out, 2);
  EXPECT_FALSE(out.valid);
  ExpectRect(out, 0, 0, 0, 0);
}

TEST(MathTest, ClampInside) {
  const FloatRect bounds(0, 100, 50, 0);
  const struct {
    FloatRect in;
    FloatRect expected;
  } cases[] = {
      {{-10, 20, 30, 10}, {0, 30, 30, 10}},       // out on the left only
      {{90, 110, 30, 10}, {80, 100, 30, 10}},     // out on the right
      {{10, 20, 60, 40}, {10, 20, 50, 30}},       // out at the top
      {{10, 20, 5, -5}, {10, 20, 10, 0}},         // out at the bottom
      {{10, 20, 30, 10}, {10, 20, 30, 10}},       // inside: unchanged
      {{-30, 170, 30, 10}, {-50, 150, 30, 10}},   // wider: centred, width kept
      {{10, 20, 100, 0}, {10, 20, 75, -25}},      // taller: centred
  };
  for (const auto& c : cases) {
    // ClampInside works in place, so each case runs on a copy of the constant table entry.
    FloatRect r = c.in;
    r.ClampInside(bounds);
    ExpectRect(r, c.expected.left, c.expected.right, c.expected.top, c.expected.bottom);
  }
}

TEST(MathTest, LerpKeepsValidity) {
  FloatRect a;
  a.Lerp(FloatRect(10, 20, 30, 40), 0.5f);
  ExpectRect(a, 5, 10, 15, 20);
  // The edges are interpolated, but the valid argument does not make the invalid receiver valid.
  EXPECT_FALSE(a.valid);
}

TEST(MathTest, CatmullRomPassesThroughTheInnerPoints) {
  EXPECT_FLOAT_EQ(CatmullRom(3, 5, 11, 2, 0), 5);
  EXPECT_FLOAT_EQ(CatmullRom(3, 5, 11, 2, 1), 11);
  EXPECT_FLOAT_EQ(CatmullRom(0, 1, 2, 3, 0.5f), 1.5f);  // a straight line stays straight
  EXPECT_FLOAT_EQ(CatmullRom(0, 0, 1, 1, 0.5f), 0.5f);
}
}  // namespace
