// The player's puppet (LittleGuyAnims): a little figure with a head, a body, two arms and two legs,
// drawn light so the team colour it is tinted with shows, with ink outlines and dark shoes.
//
// Arrangement, as the player piece drives it: the main clip has one frame per player state and
// shows, in each frame, the action clip that state selects. Each action clip is a pose of the
// figure (a few pictures over its frames: a walk cycle, a jump rising then falling, a climb with
// alternating hands) and wears the head clip where its pose puts the head. The idle pose is built
// of parts, the head on its track 4, which the piece draws alone for the menus' heads. The head
// clip's frame is the head shape (sphere, triangle, block, cylinder, special, the player's own
// picture, enemy); each shape shows its face clip, one face per frame. Wings, the weapon, the
// backpack gem, the crown, the cage and the propeller sit around the figure; the lobby's pop-up
// rises over the head with the ready icon.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>

#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/Player/PlayerPiece.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

constexpr u32 kBodyColour = 0xF7F3EA;   // near white, so the tint shows
// The figure stands on its origin: the soles of the standing pose touch y = 0, the point the game
// places at the player's feet. It is about 1.2 cells of the level tall (a cell is 0.10 high), a
// little over the player's 0.95-cell body, its head the larger part.
constexpr f32 kBodyScale = 0.62f;                   // limbs and body against their drawing numbers below
constexpr f32 kHipY = 0.049f * kBodyScale;          // the hips over the soles
constexpr f32 kHeadSize = 0.059f;
constexpr f32 kNeck = 0.051f * kBodyScale;          // the hips to the head's lower edge
constexpr f32 kHeadY = kHipY + kNeck + kHeadSize / 2;  // the head's centre above the origin (the menus draw heads there)
constexpr f32 kPivotY = kHipY + 0.01f;              // the point a tumbling figure turns about
// A length of the limb and body drawing numbers in world units.
constexpr f32 B(f32 v) { return v * kBodyScale; }
// A height of those numbers, whose hips stood at -0.02, over the soles.
constexpr f32 BY(f32 y) { return B(y + 0.069f); }
// A size of the things worn on the head against the head's drawing numbers.
constexpr f32 H(f32 v) { return v * kHeadSize / 0.072f; }

// A pose: angles in radians, 0 straight down for limbs, positive swinging forward (+x).
struct Pose {
  f32 lean = 0;       // the body leans forward
  f32 lift = 0;       // the whole figure raised (drawing numbers)
  f32 armFront = 0.15f, armBack = -0.15f;
  f32 elbowFront = -0.25f, elbowBack = -0.25f;  // forearms bent forward (negative) from the upper arm
  f32 legFront = 0.05f, legBack = -0.05f;
  f32 kneeFront = 0, kneeBack = 0;  // lower legs bent back
  f32 squash = 1;     // the body's height (a landing squashes it, a leap stretches it)
  f32 spin = 0;       // the whole figure turned (tumbling)
  bool hurt = false;  // limbs slack
  f32 stretch = 0;    // the legs longer by this much (world units), the figure raised with them
  bool open = false;  // hands open (reaching, cheering) rather than fists
};

struct Point {
  f32 x, y;
};
Point Rotate(Point p, f32 a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)}; }

// The legs shorten as the body squashes (a landing bends the knees) and lengthen as it stretches.
f32 LegScale(const Pose& p) { return 1.0f + (p.squash - 1.0f) * 0.8f; }
Point Hips(const Pose& p) {
  return {0, kHipY * LegScale(p) + B(p.lift) + p.stretch};
}
// The head's centre for the pose, relative to the origin.
Point HeadOf(const Pose& p) {
  const Point hips = Hips(p);
  const Point up = Rotate({0, kNeck * (0.85f + 0.15f * p.squash) + kHeadSize / 2}, -p.lean);
  const Point turned = Rotate({hips.x + up.x, hips.y + up.y - kPivotY}, p.spin);
  return {turned.x, turned.y + kPivotY};
}

void InkStroke(Canvas& c, f32 width, u32 colour) {
  cairo_t* cr = c.Cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width + c.Line() * 2);
  cairo_set_source_rgb(cr, 0x17 / 255.0, 0x14 / 255.0, 0x2A / 255.0);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgb(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0, (colour & 255) / 255.0);
  cairo_stroke(cr);
}

// A limb of two parts from `from`: the upper part at `angle`, the lower bent by `bend` from it. A
// leg ends in a shoe pointing forward, an arm in a mitten (open, with its thumb up, or a fist).
void Limb(Canvas& c, Point from, f32 angle, f32 length, f32 bend, u32 colour, f32 width, bool foot, bool open,
          const FigureCostume& look) {
  cairo_t* cr = c.Cr();
  const Point mid{from.x + std::sin(angle) * length * 0.5f, from.y - std::cos(angle) * length * 0.5f};
  const f32 lower = angle - bend;
  const Point end{mid.x + std::sin(lower) * length * 0.5f, mid.y - std::cos(lower) * length * 0.5f};
  cairo_new_path(cr);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, mid.x, mid.y);
  cairo_line_to(cr, end.x, end.y);
  InkStroke(c, width, colour);
  if (foot) {
    // A rounded shoe, its toe forward whatever the leg's angle, its sole a little lighter.
    const f32 sx = end.x + B(0.008f), sy = end.y - B(0.003f);
    c.RoundRect(sx, sy, B(0.032f), B(0.019f), B(0.0095f));
    c.FillAndStroke(look.shoes);
    c.RoundRect(sx, sy - B(0.0065f), B(0.03f), B(0.0045f), B(0.002f));
    c.Fill(art::Lighter(look.shoes, 0.3f));
    cairo_new_path(cr);
  } else {
    cairo_save(cr);
    cairo_translate(cr, end.x, end.y);
    cairo_rotate(cr, lower);
    c.Ellipse(0, -B(0.004f), B(open ? 0.024f : 0.022f), B(open ? 0.027f : 0.022f));
    c.FillAndStroke(look.hands);
    if (open) {  // the thumb
      c.Ellipse(B(0.011f), B(0.002f), B(0.009f), B(0.012f));
      c.FillAndStroke(look.hands);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
  }
}

// The puppet's own look.
const FigureCostume kPuppetLook{};

// The figure without its head (the puppet's head clip is worn over it; a costume's own head is drawn
// on it).
void DrawFigure(Canvas& c, const Pose& p, const FigureCostume& look = kPuppetLook) {
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_scale(cr, look.scale, look.scale);
  cairo_translate(cr, 0, kPivotY);
  cairo_rotate(cr, p.spin);
  cairo_translate(cr, 0, -kPivotY);
  const Point hips = Hips(p);
  const f32 bodyH = B(0.052f) * p.squash, bodyW = B(0.068f) * (1.0f + (1.0f - p.squash) * 0.6f);
  // Shoulders and hips along the leaning body.
  const Point shoulder = {hips.x + std::sin(p.lean) * bodyH * 0.82f, hips.y + std::cos(p.lean) * bodyH * 0.82f};
  const f32 limb = B(0.017f), legLength = B(0.04f) * LegScale(p) + p.stretch;
  const f32 elbowSlack = p.hurt ? 0.35f : 0.0f;
  // The far leg and arm first, in a shade, then the body, then the near ones.
  Limb(c, {hips.x - B(0.009f), hips.y}, p.legBack, legLength, p.kneeBack, look.shade, limb, true, false, look);
  Limb(c, {shoulder.x - B(0.024f), shoulder.y - B(0.004f)}, p.armBack, B(0.042f), p.elbowBack + elbowSlack,
       look.shade, limb * 0.9f, false, p.open, look);
  cairo_save(cr);
  cairo_translate(cr, hips.x, hips.y);
  cairo_rotate(cr, -p.lean);
  // The torso: a rounded body, lit from above.
  c.RoundRect(0, bodyH / 2, bodyW, bodyH + B(0.012f), std::min(B(0.022f), bodyH * 0.45f));
  c.FillVertical(art::Lighter(look.body, 0.6f), look.body);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  // A belt with its buckle, the one mark of the body that does not take the tint as a whole.
  c.RoundRect(0, B(0.009f), bodyW, B(0.009f), B(0.002f));
  c.FillAndStroke(0xB8B0A0, art::kInk, 0.6f);
  c.RoundRect(B(0.006f), B(0.009f), B(0.01f), B(0.009f), B(0.002f));
  c.FillAndStroke(0xE8D8A0, art::kInk, 0.5f);
  // The light down one side that rounds the body.
  c.RoundRect(-bodyW * 0.22f, bodyH * 0.55f, B(0.008f), bodyH * 0.5f, B(0.004f));
  c.Fill(0xFFFFFF, look.head ? 0.25f : 0.8f);
  cairo_new_path(cr);
  if (look.torso) look.torso(c, bodyW, bodyH);
  cairo_restore(cr);
  Limb(c, {hips.x + B(0.009f), hips.y}, p.legFront, legLength, p.kneeFront, look.body, limb, true, false, look);
  // A costume's head over the body and under the near arm (which may pass in front of it).
  if (look.head) {
    const Point head = HeadOf(p);
    cairo_save(cr);
    cairo_translate(cr, 0, kPivotY);
    cairo_rotate(cr, -p.spin);
    cairo_translate(cr, 0, -kPivotY);
    look.head(c, head.x, head.y, -p.lean + p.spin, p.hurt);
    cairo_restore(cr);
  }
  Limb(c, {shoulder.x + B(0.024f), shoulder.y - B(0.004f)}, p.armFront, B(0.042f), p.elbowFront + elbowSlack,
       look.body, limb * 0.9f, false, p.open, look);
  cairo_restore(cr);
}

// The kinds of action, by the name of the clip.
enum class Kind {
  Stand, Walk, Jump, Leap, Flip, Climb, Hang, Hurt, Tumble, Push, Throw, Crouch, Slide, Ride, Cheer, Dance, Fly,
  Carry, Shrug, Flail, Lie
};

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

Kind KindOf(const std::string& clip) {
  const struct {
    const char* part;
    Kind kind;
  } table[] = {
      {"StarClip", Kind::Hurt},    {"DblJump", Kind::Flip},     {"Jump2", Kind::Leap},        {"Climb", Kind::Climb},      {"HandHang", Kind::Hang},
      {"HandPull", Kind::Hang},    {"SOS", Kind::Flail},         {"Drown", Kind::Flail},      {"Walk", Kind::Walk},
      {"Slider", Kind::Walk},      {"TradingPostEnter", Kind::Walk}, {"Carry", Kind::Carry}, {"Jump", Kind::Jump},
      {"HeadBounce", Kind::Jump},  {"SkullBounce", Kind::Jump},  {"IceBounce", Kind::Jump},  {"WingFlap", Kind::Fly},
      {"Whirly", Kind::Fly},       {"JetPack", Kind::Fly},       {"FlyingFart", Kind::Fly},  {"Spin", Kind::Tumble},
      {"RagDoll", Kind::Tumble},   {"KnockedBack", Kind::Tumble}, {"Thrown", Kind::Tumble},  {"TripKicked", Kind::Tumble},
      {"FlyingSmashed", Kind::Tumble}, {"KnockedOut", Kind::Lie}, {"SmashDead", Kind::Lie},   {"Dieing", Kind::Hurt},
      {"Zap", Kind::Hurt},         {"Suicide", Kind::Hurt},      {"Smash", Kind::Hurt},      {"Stun", Kind::Hurt},
      {"Bitten", Kind::Hurt},      {"Death", Kind::Hurt},        {"Spike", Kind::Hurt},      {"Clunk", Kind::Hurt},
      {"IceBlock", Kind::Hurt},    {"Push", Kind::Push},         {"Pull", Kind::Push},       {"Shove", Kind::Push},
      {"Grab", Kind::Push},        {"WallPlace", Kind::Push},    {"WallStand", Kind::Push},  {"WallIdle", Kind::Push},
      {"FanBlow", Kind::Push},     {"Toss", Kind::Throw},        {"Throw", Kind::Throw},     {"Shoot", Kind::Throw},
      {"Kick", Kind::Throw},       {"Karate", Kind::Throw},      {"UpperCut", Kind::Throw},  {"Attack", Kind::Throw},
      {"Dart", Kind::Throw},       {"Frisbee", Kind::Throw},     {"IceGun", Kind::Throw},    {"Pass", Kind::Throw},
      {"Judo", Kind::Throw},       {"ForceBall", Kind::Throw},   {"GumBall", Kind::Throw},   {"Ball", Kind::Throw},
      {"Projectile", Kind::Throw}, {"Duck", Kind::Crouch},       {"TarSlide", Kind::Slide},  {"Slide", Kind::Slide},
      {"ReachDown", Kind::Crouch}, {"WaterReach", Kind::Crouch}, {"RockDrop", Kind::Crouch}, {"Rider", Kind::Ride},
      {"Horse", Kind::Ride},       {"Dance", Kind::Dance},       {"LevelEnd", Kind::Cheer},  {"YouMadeIt", Kind::Cheer},
      {"HatIsFound", Kind::Cheer}, {"GoldenExit", Kind::Cheer},  {"BreadCaught", Kind::Cheer}, {"Shrug", Kind::Shrug},
      {"Want", Kind::Shrug},
  };
  for (const auto& t : table)
    if (Has(clip, t.part)) return t.kind;
  return Kind::Stand;
}

f32 Smooth(f32 t) { return t * t * (3 - 2 * t); }
f32 Lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// The pose of an action kind at phase t (0..1 over the clip; the cycles loop from 1 back to 0).
Pose PoseOf(Kind kind, f32 t) {
  Pose p;
  const f32 tau = 2 * f32(M_PI);
  const f32 s = std::sin(t * tau), c2 = std::cos(t * tau);
  switch (kind) {
    case Kind::Stand:
      // Breathing: the chest rises a little and the arms sway.
      p.squash = 1 + 0.025f * s;
      p.armFront = 0.05f + 0.03f * s, p.armBack = -0.1f - 0.03f * s;
      p.elbowFront = -0.12f, p.elbowBack = -0.2f;
      break;
    case Kind::Walk:
    case Kind::Carry: {
      // A stride: the legs swing opposite the arms, the rear knee bends as it lifts, the body bobs
      // twice a cycle (highest as the legs pass).
      p.lean = 0.1f;
      p.legFront = 0.55f * s, p.legBack = -0.55f * s;
      p.kneeFront = s < 0 ? 0.25f + 0.55f * -s : 0.08f;
      p.kneeBack = s > 0 ? 0.25f + 0.55f * s : 0.08f;
      p.armFront = -0.55f * s, p.armBack = 0.55f * s;
      p.elbowFront = -0.45f - 0.25f * std::max(0.0f, -s), p.elbowBack = -0.45f - 0.25f * std::max(0.0f, s);
      p.lift = 0.005f * std::fabs(c2);
      p.squash = 1 - 0.03f * std::fabs(s);
      if (kind == Kind::Carry) p.armFront = 2.35f, p.armBack = -2.35f, p.elbowFront = -0.6f, p.elbowBack = 0.6f, p.open = true;
      break;
    }
    case Kind::Jump:
    case Kind::Leap: {
      // A take-off crouch, the stretch of the rise with the arms thrown up, the tuck at the top, then
      // the fall with the legs reaching down and the arms out for balance.
      const bool leap = kind == Kind::Leap;
      if (t < 0.12f) {
        const f32 u = t / 0.12f;
        p.squash = 0.82f + 0.1f * u, p.lean = 0.2f, p.armFront = -0.6f, p.armBack = -0.9f;
        p.legFront = 0.5f, p.kneeFront = 1.0f, p.legBack = 0.35f, p.kneeBack = 0.9f;
      } else if (t < 0.45f) {
        const f32 u = (t - 0.12f) / 0.33f;
        p.squash = 1.12f - 0.08f * u, p.lift = 0.01f * u, p.lean = -0.05f;
        p.armFront = leap ? 2.4f : 2.25f, p.armBack = leap ? -1.2f : -2.25f, p.open = true;
        p.legFront = 0.15f + 0.4f * u, p.kneeFront = 0.2f + 1.0f * u, p.legBack = -0.15f, p.kneeBack = 0.3f + 0.4f * u;
      } else if (t < 0.62f) {
        p.lift = 0.012f, p.armFront = leap ? 2.1f : 1.9f, p.armBack = leap ? -1.6f : -1.9f, p.open = true;
        p.legFront = 0.75f, p.kneeFront = 1.5f, p.legBack = 0.3f, p.kneeBack = 1.2f;
      } else {
        const f32 u = (t - 0.62f) / 0.38f;
        p.squash = 1 + 0.05f * u, p.lift = 0.012f * (1 - u), p.armFront = Lerp(1.9f, 1.6f, u), p.armBack = -1.7f;
        p.elbowFront = -0.5f, p.elbowBack = 0.2f, p.open = true;
        p.legFront = Lerp(0.6f, 0.25f, u), p.kneeFront = Lerp(1.0f, 0.3f, u), p.legBack = -0.2f, p.kneeBack = 0.4f;
      }
      break;
    }
    case Kind::Flip:
      // The second jump: a tucked somersault.
      p.spin = -Smooth(std::min(1.0f, t * 1.25f)) * tau, p.lift = 0.012f;
      p.armFront = 1.2f, p.armBack = 0.9f, p.elbowFront = -1.2f, p.elbowBack = -1.2f;
      p.legFront = 1.4f, p.kneeFront = 2.2f, p.legBack = 1.2f, p.kneeBack = 2.1f;
      break;
    case Kind::Fly:
      p.lift = 0.01f + 0.006f * s, p.armFront = 1.7f + 0.5f * s, p.armBack = -1.7f - 0.5f * s, p.open = true;
      p.legFront = 0.25f - 0.1f * s, p.kneeFront = 0.4f, p.legBack = -0.1f, p.kneeBack = 0.7f + 0.2f * s;
      break;
    case Kind::Climb:
      // Hand over hand: one arm reaches up while the other pulls down, the knees step in turn.
      p.armFront = 2.3f - 0.4f * s, p.armBack = -2.3f - 0.4f * s, p.open = true;
      p.elbowFront = -0.3f - 0.4f * std::max(0.0f, s), p.elbowBack = -0.3f - 0.4f * std::max(0.0f, -s);
      p.legFront = 0.55f + 0.35f * s, p.kneeFront = 1.1f + 0.3f * s, p.legBack = 0.2f - 0.35f * s, p.kneeBack = 0.8f - 0.3f * s;
      break;
    case Kind::Hang:
      p.lift = -0.01f, p.armFront = 2.45f, p.armBack = -2.45f, p.elbowFront = -0.2f, p.elbowBack = 0.2f, p.open = true;
      p.legFront = 0.18f * s, p.legBack = -0.18f * s, p.kneeFront = 0.2f, p.kneeBack = 0.2f;
      break;
    case Kind::Hurt: {
      // The blow flings the body back and the arms up and squashes it; then it wobbles on buckled
      // knees, the wobble dying down into a dazed slump with the arms hanging out (the clips play
      // once and hold that last pose).
      const f32 hit = std::exp(-5.0f * t), shake = std::sin(t * tau * 2.5f) * (1 - t);
      p.hurt = true, p.open = true;
      p.lean = -0.5f * hit - 0.12f * (1 - hit) + 0.14f * shake;
      p.lift = 0.005f * hit, p.squash = 0.84f + 0.1f * (1 - hit) - 0.03f * shake;
      p.armFront = Lerp(0.6f, 2.6f, hit) + 0.35f * shake, p.armBack = -Lerp(0.5f, 2.4f, hit) + 0.35f * shake;
      p.legFront = 0.35f + 0.25f * hit + 0.1f * shake, p.kneeFront = 0.5f + 0.3f * (1 - hit);
      p.legBack = -0.35f - 0.1f * shake, p.kneeBack = 0.3f + 0.4f * (1 - hit);
      break;
    }
    case Kind::Flail:
      // Struggling: both arms up and waving, the legs kicking.
      p.lift = 0.004f * s, p.armFront = 2.3f + 0.35f * s, p.armBack = -2.3f + 0.35f * s, p.open = true;
      p.legFront = 0.3f * s, p.kneeFront = 0.5f, p.legBack = -0.3f * s, p.kneeBack = 0.5f;
      break;
    case Kind::Tumble:
      p.hurt = true, p.spin = -t * tau, p.lift = 0.01f;
      p.armFront = 2.0f, p.armBack = -2.0f, p.legFront = 0.7f, p.legBack = -0.7f, p.kneeFront = 0.4f;
      break;
    case Kind::Lie:
      // Knocked flat on the back, stars over the head come from the head's own clips.
      p.hurt = true, p.spin = 1.45f, p.lift = -0.012f, p.squash = 0.95f;
      p.armFront = 1.2f + 0.1f * s, p.armBack = -1.0f, p.legFront = 0.3f, p.legBack = -0.2f, p.kneeFront = 0.3f;
      break;
    case Kind::Push:
      p.lean = 0.45f, p.armFront = 1.5f, p.armBack = 1.3f, p.elbowFront = -0.2f, p.elbowBack = -0.35f, p.open = true;
      p.legFront = 0.35f + 0.2f * s, p.kneeFront = 0.45f, p.legBack = -0.5f - 0.2f * s, p.kneeBack = 0.2f;
      break;
    case Kind::Throw: {
      // The wind-up behind the shoulder, the throw, and the follow-through.
      const f32 u = Smooth(std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f));
      p.lean = Lerp(-0.18f, 0.3f, u);
      p.armFront = Lerp(-2.4f, 1.9f, u), p.elbowFront = Lerp(0.9f, -0.1f, u), p.armBack = Lerp(0.7f, -0.9f, u);
      p.open = u > 0.6f;
      p.legFront = Lerp(0.2f, 0.45f, u), p.legBack = Lerp(-0.3f, -0.45f, u), p.kneeFront = 0.3f, p.kneeBack = 0.15f;
      break;
    }
    case Kind::Crouch:
      p.squash = 0.72f, p.lift = -0.014f, p.lean = 0.32f;
      p.legFront = 1.1f, p.kneeFront = 2.0f, p.legBack = 0.6f, p.kneeBack = 1.9f;
      p.armFront = 0.9f, p.armBack = 0.5f, p.open = true;
      break;
    case Kind::Slide:
      // Feet first, leaning back, one arm out behind.
      p.lean = -0.45f, p.lift = -0.01f, p.squash = 0.85f;
      p.legFront = 1.35f, p.kneeFront = 0.2f, p.legBack = 1.1f, p.kneeBack = 0.6f;
      p.armFront = 0.8f + 0.1f * s, p.armBack = -1.4f, p.open = true;
      break;
    case Kind::Ride:
      // Seated with the knees up and the hands on the reins, bounced twice a cycle by the mount's
      // stride, the body rocking forward as it comes down.
      p.lift = 0.004f + 0.005f * std::fabs(s), p.lean = 0.12f + 0.1f * (1 - std::fabs(s));
      p.squash = 0.97f + 0.04f * std::fabs(s);
      p.legFront = 1.4f, p.kneeFront = 1.4f + 0.15f * std::fabs(s), p.legBack = 1.2f, p.kneeBack = 1.4f;
      p.armFront = 1.1f - 0.2f * std::fabs(s), p.armBack = 0.9f - 0.2f * std::fabs(s);
      p.elbowFront = -0.6f - 0.2f * std::fabs(s), p.elbowBack = -0.6f - 0.2f * std::fabs(s);
      break;
    case Kind::Cheer:
      // Hopping with both arms up.
      p.lift = 0.008f * std::fabs(s), p.squash = 1 + 0.05f * std::fabs(s) - 0.04f * (1 - std::fabs(s));
      p.armFront = 2.3f + 0.2f * s, p.armBack = -2.3f - 0.2f * s, p.open = true;
      p.legFront = 0.2f, p.legBack = -0.2f, p.kneeFront = 0.3f * (1 - std::fabs(s)), p.kneeBack = 0.3f * (1 - std::fabs(s));
      break;
    case Kind::Dance:
      // Side to side: a knee up, the arms swapping over the head.
      p.lean = 0.15f * s, p.lift = 0.004f * std::fabs(c2);
      p.armFront = s > 0 ? 2.3f : 0.6f, p.armBack = s > 0 ? -0.6f : -2.3f, p.open = true;
      p.legFront = s > 0 ? 0.9f : 0.05f, p.kneeFront = s > 0 ? 1.6f : 0.1f;
      p.legBack = s > 0 ? -0.05f : -0.9f, p.kneeBack = s > 0 ? 0.1f : -0.4f;
      break;
    case Kind::Shrug:
      p.armFront = 1.0f, p.armBack = -1.0f, p.elbowFront = -1.3f, p.elbowBack = 1.3f, p.open = true;
      p.squash = 0.97f, p.legFront = 0.08f, p.legBack = -0.08f;
      break;
  }
  return p;
}

// How many pictures an action of that kind shows over its frames (at most one a frame).
u32 PicturesOf(Kind kind) {
  switch (kind) {
    case Kind::Walk:
    case Kind::Carry: return 16;
    case Kind::Tumble:
    case Kind::Flip:
    case Kind::Jump:
    case Kind::Leap: return 12;
    case Kind::Climb:
    case Kind::Cheer:
    case Kind::Dance:
    case Kind::Throw:
    case Kind::Hurt:
    case Kind::Ride:
    case Kind::Push:
    case Kind::Fly:
    case Kind::Flail: return 8;
    case Kind::Stand:
    case Kind::Hang:
    case Kind::Slide:
    case Kind::Lie: return 4;
    default: return 1;
  }
}

constexpr f32 kPoseW = 0.26f, kPoseH = 0.30f;

// The action clip wears the head clip where each frame's pose puts the head (the clip's origin
// `raised` over the soles).
void WearHead(AnimAssetSpec* desc, const std::string& name, const std::vector<Pose>& poses, f32 raised) {
  AnimClipSpec* head = Find(desc, "kHeadClip");
  if (!head) return;
  AnimClipSpec::AlsoShown wear;
  wear.parent = name;
  for (u16 f = 0; f < poses.size(); ++f) {
    wear.shownIn.push_back(f);
    const Point at = HeadOf(poses[f]);
    wear.shownAt.emplace_back(at.x, at.y - raised);
  }
  head->alsoShownBy.push_back(wear);
}

// Gives the action clip its pose pictures and wears the head over them. A clip that plays once
// shows its phases from start to end; a looping one spreads its cycle over its frames. In a costume
// with a head of its own the head is drawn into the pictures and no head clip is worn.
void Act(AnimAssetSpec* desc, const std::string& name, Kind kind, const FigureCostume& look = kPuppetLook) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  const u16 frames = std::max<u16>(clip->frames, 1);
  const bool once = !clip->loop;
  const u32 pictures = std::min<u32>(PicturesOf(kind), frames);
  std::vector<ClipArt> art(frames);
  std::vector<Pose> poses(frames);
  for (u16 f = 0; f < frames; ++f) {
    const u32 k = u32(f) * pictures / frames;
    const f32 t = once && pictures > 1 ? f32(k) / f32(pictures - 1) : (f32(k) + 0.5f) / f32(pictures);
    poses[f] = PoseOf(kind, t);
    if (f == 0 || u32(f - 1) * pictures / frames != k) {
      const Pose pose = poses[f];
      art[f] = [pose, look](Canvas& c) { DrawFigure(c, pose, look); };
    }
  }
  look::FramePictures(desc, name, 0, 0, kPoseW * look.scale, kPoseH * look.scale, art);
  if (!look.head) WearHead(desc, name, poses, 0);
}

// The chapter tally's pose: the figure cheers on the stage while its legs grow, the clip's frame
// being the height reached (0 standing as usual, each frame a little longer). The piece sets the
// frame itself, so the clip stays stopped; the head rides on top at every height.
constexpr f32 kGrowthPerFrame = 0.0035f;

void GrowingLegs(AnimAssetSpec* desc, const std::string& name) {
  AnimClipSpec* clip = Find(desc, name);
  if (!clip) return;
  const u16 frames = std::max<u16>(clip->frames, 1);
  const f32 tallest = kGrowthPerFrame * f32(frames - 1);
  // Tall enough for the longest legs: from a little under the soles to over the raised arms.
  const f32 h = kPoseH / 2 + tallest + 0.04f, middle = h / 2 - 0.03f;
  std::vector<ClipArt> art(frames);
  std::vector<Pose> poses(frames);
  for (u16 f = 0; f < frames; ++f) {
    Pose p = PoseOf(Kind::Cheer, 0.25f);
    p.lift = 0, p.squash = 1;
    p.legFront = 0.06f, p.legBack = -0.06f, p.kneeFront = p.kneeBack = 0;
    p.stretch = kGrowthPerFrame * f32(f);
    poses[f] = p;
    // The clip (and its picture's middle) sits `middle` over the soles; the figure is drawn from them.
    art[f] = [p, middle](Canvas& c) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), 0, -middle);
      DrawFigure(c, p);
      cairo_restore(c.Cr());
    };
  }
  look::FramePictures(desc, name, 0, middle, kPoseW, h, art);
  WearHead(desc, name, poses, middle);  // the clip's origin is `middle` over the soles
}

// The idle pose's body: breathing in a loop of its own, and the settle after a landing in the
// idle clip's first frames (the clip plays once into the breathing, which it then holds): the knees
// bend and the body squashes, then springs back.
void IdleBody(AnimAssetSpec* desc) {
  AnimClipSpec* stand = Find(desc, "kIdleStandClip");
  AnimClipSpec* body = Find(desc, "kIdleBodyClip");
  if (!stand || !body) return;
  const u16 n = stand->frames;
  constexpr u16 kSettle = 6;
  // The breathing body from the settle's end on; the settle on the same track before it.
  body->frames = 16;
  body->playing = body->loop = true;
  std::vector<ClipArt> breaths;
  for (u16 f = 0; f < 16; ++f) {
    const Pose pose = PoseOf(Kind::Stand, f32(f) / 16);
    breaths.push_back([pose](Canvas& c) { DrawFigure(c, pose); });
  }
  look::FramePictures(desc, "kIdleBodyClip", 0, 0, kPoseW, kPoseH, breaths);
  Find(desc, "kIdleBodyClip")->shownIn = look::Frames(kSettle, n);
  for (u16 f = 0; f < kSettle; ++f) {
    Pose pose = PoseOf(Kind::Stand, 0);
    const f32 u = f32(f) / kSettle;
    pose.squash = 1 - 0.18f * std::cos(u * f32(M_PI) / 2) * (1 - u) + 0.03f * std::sin(u * f32(M_PI));
    pose.kneeFront = pose.kneeBack = 0.5f * (1 - u);
    pose.legFront = 0.25f * (1 - u) + 0.05f, pose.legBack = -0.05f;
    pose.armFront = 0.4f * (1 - u) + 0.05f, pose.armBack = -0.5f * (1 - u) - 0.1f, pose.open = f < 3;
    look::Part(desc, "kIdleSettle" + std::to_string(f) + "Clip", "kIdleStandClip", {f}, 0, 0, kPoseW, kPoseH,
               [pose](Canvas& c) { DrawFigure(c, pose); });
    Find(desc, "kIdleSettle" + std::to_string(f) + "Clip")->track = 1;
  }
}

// ---- Heads and faces ----

void HeadShape(Canvas& c, u32 shape, u32 fill) {
  const f32 s = kHeadSize;
  switch (shape) {
    case 0: c.Ellipse(0, 0, s, s); break;                                           // sphere
    case 1: c.Polygon({{0, s * 0.58f}, {s * 0.56f, -s * 0.42f}, {-s * 0.56f, -s * 0.42f}}); break;  // triangle
    case 2: c.RoundRect(0, 0, s * 0.92f, s * 0.92f, s * 0.12f); break;              // block
    case 3: c.RoundRect(0, 0, s * 0.78f, s * 1.0f, s * 0.3f); break;                // cylinder
    case 4: {                                                                         // special: a star
      std::vector<std::pair<f32, f32>> pts;
      for (int i = 0; i < 10; ++i) {
        const f32 a = f32(M_PI) / 2 + f32(i) * f32(M_PI) / 5, r = (i % 2 ? 0.34f : 0.62f) * s;
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
      }
      c.Polygon(pts);
      break;
    }
    case 5: c.RoundRect(0, 0, s * 0.95f, s * 0.95f, s * 0.2f); break;  // the player's own picture
    default: {  // enemy: the gem cats' head, with pointed ears and their pink insides
      for (f32 side : {-1.0f, 1.0f}) {
        c.Polygon({{side * s * 0.5f, s * 0.05f}, {side * s * 0.46f, s * 0.62f}, {side * s * 0.1f, s * 0.38f}});
        c.FillAndStroke(fill);
        c.Polygon({{side * s * 0.4f, s * 0.2f}, {side * s * 0.4f, s * 0.5f}, {side * s * 0.2f, s * 0.34f}});
        c.Fill(0xF2A6B8);
        cairo_new_path(c.Cr());
      }
      c.Ellipse(0, 0, s * 1.05f, s * 0.9f);
      break;
    }
  }
  c.FillAndStroke(fill);
}

// A face of the set: eyes, brows, a mouth and an extra, all picked from the face number.
void Face(Canvas& c, u32 n, bool enemy) {
  cairo_t* cr = c.Cr();
  const f32 s = kHeadSize * 0.5f;
  const u32 eyes = n % 6, mouth = (n / 6) % 5, extra = (n / 30) % 3;
  auto ink = [&](f32 w) {
    cairo_set_line_width(cr, w);
    cairo_set_source_rgb(cr, 0x17 / 255.0, 0x14 / 255.0, 0x2A / 255.0);
    cairo_stroke(cr);
  };
  for (f32 side : {-1.0f, 1.0f}) {
    const f32 x = side * s * 0.38f + s * 0.08f, y = s * 0.12f;
    cairo_new_path(cr);
    switch (enemy ? 5 : eyes) {
      case 0: c.Ellipse(x, y, s * 0.22f, s * 0.3f); c.Fill(art::kInk); break;
      case 1:
        c.Ellipse(x, y, s * 0.34f, s * 0.38f);
        c.FillAndStroke(0xFFFFFF, art::kInk, 0.6f);
        c.Ellipse(x + s * 0.05f, y, s * 0.16f, s * 0.2f);
        c.Fill(art::kInk);
        break;
      case 2: cairo_arc(cr, x, y - s * 0.04f, s * 0.14f, 0.2, M_PI - 0.2); ink(c.Line() * 1.3f); break;  // happy
      case 3: cairo_move_to(cr, x - s * 0.14f, y); cairo_line_to(cr, x + s * 0.14f, y); ink(c.Line() * 1.3f); break;
      case 4: c.Ellipse(x, y, s * 0.26f, s * 0.26f); c.Fill(art::kInk); c.Ellipse(x + s * 0.05f, y + s * 0.06f, s * 0.09f, s * 0.09f); c.Fill(0xFFFFFF); break;
      default:  // angry
        c.Ellipse(x, y - s * 0.03f, s * 0.22f, s * 0.2f);
        c.Fill(art::kInk);
        cairo_new_path(cr);
        cairo_move_to(cr, x - s * 0.16f * side, y + s * 0.24f);
        cairo_line_to(cr, x + s * 0.16f * side, y + s * 0.14f);
        ink(c.Line() * 1.2f);
        break;
    }
    cairo_new_path(cr);
  }
  const f32 mx = s * 0.1f, my = -s * 0.32f;
  cairo_new_path(cr);
  if (enemy) {  // a cat's nose and whiskers
    c.Polygon({{mx - s * 0.08f, -s * 0.1f}, {mx + s * 0.08f, -s * 0.1f}, {mx, -s * 0.19f}});
    c.FillAndStroke(0xE86F8A, art::kInk, 0.6f);
    for (f32 side : {-1.0f, 1.0f})
      for (f32 dy : {0.0f, -0.09f}) {
        cairo_move_to(cr, mx + side * s * 0.2f, -s * 0.16f + dy * 0.5f);
        cairo_line_to(cr, mx + side * s * 0.62f, -s * 0.12f + dy);
        ink(c.Line() * 0.7f);
      }
  }
  switch (enemy ? 4 : mouth) {
    case 0: cairo_arc(cr, mx, my + s * 0.12f, s * 0.22f, M_PI + 0.5, 2 * M_PI - 0.5); ink(c.Line() * 1.2f); break;  // smile
    case 1:  // open, laughing
      cairo_arc(cr, mx, my + s * 0.05f, s * 0.2f, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      c.FillAndStroke(0x8A2B3A, art::kInk, 0.8f);
      break;
    case 2: cairo_move_to(cr, mx - s * 0.16f, my); cairo_line_to(cr, mx + s * 0.16f, my); ink(c.Line()); break;
    case 3: c.Ellipse(mx, my, s * 0.16f, s * 0.2f); c.FillAndStroke(0x8A2B3A, art::kInk, 0.8f); break;  // o
    default:  // a grin with teeth
      c.RoundRect(mx, my, s * 0.46f, s * 0.2f, s * 0.06f);
      c.FillAndStroke(0xFFFFFF, art::kInk, 0.7f);
      break;
  }
  cairo_new_path(cr);
  if (extra == 1) {  // cheeks
    for (f32 side : {-1.0f, 1.0f}) {
      c.Ellipse(side * s * 0.55f + s * 0.08f, -s * 0.12f, s * 0.22f, s * 0.14f);
      c.Fill(0xF08A8A, 0.7f);
      cairo_new_path(cr);
    }
  } else if (extra == 2) {  // brows
    for (f32 side : {-1.0f, 1.0f}) {
      cairo_move_to(cr, side * s * 0.38f + s * 0.08f - s * 0.14f, s * 0.42f);
      cairo_line_to(cr, side * s * 0.38f + s * 0.08f + s * 0.14f, s * 0.46f);
      ink(c.Line());
    }
  }
}

std::vector<ClipArt> Faces(u32 count, bool enemy, u32 seed) {
  std::vector<ClipArt> faces;
  for (u32 n = 0; n < count; ++n) {
    const u32 face = (n * 7 + seed) % 90;
    faces.push_back([face, enemy](Canvas& c) { Face(c, face, enemy); });
  }
  return faces;
}

}  // namespace

void DrawCheeringPuppet(Canvas& c, f32 t, u32 headShape, u32 face, u32 tint) {
  cairo_t* cr = c.Cr();
  const Pose pose = PoseOf(Kind::Cheer, t);
  const Point head = HeadOf(pose);
  cairo_push_group(cr);
  DrawFigure(c, pose);
  cairo_save(cr);
  cairo_translate(cr, head.x, head.y);
  HeadShape(c, headShape, kBodyColour);
  cairo_restore(cr);
  cairo_pattern_t* figure = cairo_pop_group(cr);
  // The light figure multiplied by the tint, as the game tints the puppet, kept to the figure's own
  // pixels; the ink and the shoes stay dark.
  cairo_push_group(cr);
  cairo_set_source(cr, figure);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_rgb(cr, ((tint >> 16) & 255) / 255.0, ((tint >> 8) & 255) / 255.0, (tint & 255) / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  cairo_set_source(cr, figure);
  cairo_paint(cr);
  cairo_pop_group_to_source(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_pattern_destroy(figure);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, head.x, head.y);
  Face(c, face, false);
  cairo_restore(cr);
}

void DescribeActingFigure(AnimAssetSpec* desc, const FigureCostume& costume,
                          const std::function<const char*(u32 state)>& clipOfState) {
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;
  std::vector<std::string> actions;
  std::map<std::string, std::vector<u16>> states;
  for (u32 state = 0; state < main->frames; ++state) {
    const char* clip = clipOfState(state);
    if (!clip || !Find(desc, clip)) continue;
    if (!states.count(clip)) actions.push_back(clip);
    states[clip].push_back(u16(state));
  }
  for (const std::string& name : actions) {
    AnimClipSpec* clip = Find(desc, name);
    clip->parent = "kMainClip";
    clip->track = 0;
    clip->shownIn = states[name];
    Act(desc, name, KindOf(name), costume);
  }
}

void DescribePuppet(AnimAssetSpec* desc) {
  desc->width = kPuppetBodyWidth;
  desc->height = kPuppetBodyHeight;
  desc->pixelsPerUnit = 480;
  desc->drawScale = 1.4f;
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->bare = true;

  // The head: one shape per frame, each wearing its face clip.
  if (AnimClipSpec* head = Find(desc, "kHeadClip")) {
    head->parent = "kIdleHeadClip";
    std::vector<ClipArt> shapes;
    for (u32 s = 0; s < head->frames; ++s) shapes.push_back([s](Canvas& c) { HeadShape(c, std::min(s, 6u), kBodyColour); });
    look::FramePictures(desc, "kHeadClip", 0, 0, kHeadSize * 1.3f, kHeadSize * 1.3f, shapes);
  }
  const char* const faces[] = {"kSphereFaceClip",  "kTriFaceClip",  "kBlockFaceClip", "kCylinderFaceClip",
                               "kSpecialFaceClip", "kUserFaceClip", "kEnemyFaceClip"};
  for (u16 shape = 0; shape < 7; ++shape) {
    AnimClipSpec* face = Find(desc, faces[shape]);
    if (!face) continue;
    face->parent = "kHeadClip";
    face->track = 1;  // after the head's own picture, one face per shape
    face->shownIn = {shape};
    // The user faces are one picture per frame on their first track: the players' pictures replace them.
    const f32 size = kHeadSize * (shape == 1 ? 0.7f : 0.9f);
    look::FramePictures(desc, faces[shape], 0, shape == 1 ? -kHeadSize * 0.1f : 0, size, size,
                        Faces(face->frames, shape == 6, shape * 11));
  }

  // The main clip's frame is the state; each state shows its action clip on one track.
  std::vector<std::string> actions;
  std::map<std::string, std::vector<u16>> states;
  for (u32 state = 0; state < PS_Count; ++state) {
    std::string clip = PlayerPiece::kStateClipNames[state];
    if (state == PS_GrenadeSuck) clip = "kGrenadeSuckAnglesClip";
    if (!states.count(clip)) actions.push_back(clip);
    states[clip].push_back(u16(state));
  }
  for (const std::string& name : actions) {
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) continue;
    clip->parent = "kMainClip";
    clip->track = 2;  // after the wings (0) and the back items (1)
    clip->shownIn = states[name];
  }
  // The idle pose in parts: legs, body, arms, back, and the head holder on track 4.
  {
    AnimClipSpec* stand = Find(desc, "kIdleStandClip");
    if (stand) stand->bare = true;
    const char* const parts[] = {"kIdleLegsClip", "kIdleBodyClip", "kIdleArmsClip", "kIdleBackClip"};
    for (u32 i = 0; i < 4; ++i) {
      if (!Find(desc, parts[i])) continue;
      Find(desc, parts[i])->track = i32(i);
    }
    // The whole body breathes on the body part; the other parts mark nothing of their own.
    IdleBody(desc);
    if (AnimClipSpec* holder = Find(desc, "kIdleHeadClip")) {
      holder->track = 4;
      holder->offsetX = 0, holder->offsetY = kHeadY;
      holder->bare = true;
    }
  }
  for (const std::string& name : actions) {
    if (name == "kIdleStandClip" || name == "kGrenadeSuckAnglesClip") continue;
    if (name == "kConnectStatesClip") {
      Act(desc, name, Kind::Stand);
      continue;
    }
    if (name == "kGrowingLegsClip") {
      GrowingLegs(desc, name);
      continue;
    }
    Act(desc, name, KindOf(name));
  }
  // The grenade suck: the angle clip picks one of two clips by the wall facing; both are pushes.
  if (AnimClipSpec* angles = Find(desc, "kGrenadeSuckAnglesClip")) {
    angles->bare = true;
    for (u16 i = 0; i < 2; ++i) {
      const std::string suck = i == 0 ? "kGrenadeSuck1Clip" : "kGrenadeSuck2Clip";
      if (!Find(desc, suck)) continue;
      look::ShowOn(desc, suck, "kGrenadeSuckAnglesClip", {i});
      Find(desc, suck)->track = 0;
      Act(desc, suck, i == 0 ? Kind::Push : Kind::Hurt);
    }
  }

  // Heads of two ends: the zapped head and the skull, worn instead of the head by their poses.
  for (auto [clip, parent, sign] : {std::tuple{"kZapHeadClip", "kZapOutClip", Sign::Star},
                                    std::tuple{"kAcidSkullClip", "kSpikeDeathClip", Sign::Skull}}) {
    if (!Find(desc, clip) || !Find(desc, parent)) continue;
    look::Picture(desc, clip, 0, kHeadY + H(0.02f), kHeadSize * 1.3f, kHeadSize * 1.3f, [sign](Canvas& c) {
      c.DrawSign(sign, 0, 0, kHeadSize * 0.9f, sign == Sign::Skull ? art::kCream : art::kAmber);
    });
    Find(desc, clip)->parent = parent;
  }
  // Dizzy stars over the head.
  if (Find(desc, "kStarClip") && Find(desc, "kDieingClip")) {
    look::Picture(desc, "kStarClip", 0, kHeadY + H(0.05f), H(0.1f), H(0.04f), [](Canvas& c) {
      for (int i = 0; i < 3; ++i)
        c.DrawSign(Sign::Star, H(-0.03f + 0.03f * f32(i)), H(0.004f * f32(i % 2)), H(0.022f), art::kAmber);
    });
    Find(desc, "kStarClip")->parent = "kDieingClip";
  }

  // Around the figure, on the main clip: the wings behind (track 0), the back items (track 1), the
  // action (track 2), the held items in front.
  auto item = [&](const char* name, i32 track, f32 x, f32 y, f32 w, f32 h, std::function<void(Canvas&, u32)> draw) {
    AnimClipSpec* clip = Find(desc, name);
    if (!clip) return;
    clip->parent = "kMainClip";
    clip->track = track;
    std::vector<ClipArt> frames;
    for (u32 f = 0; f < std::max<u16>(clip->frames, 1); ++f) frames.push_back([draw, f](Canvas& c) { draw(c, f); });
    look::FramePictures(desc, name, x, y, w, h, frames);
  };
  auto wing = [](bool front) {
    return [front](Canvas& c, u32 f) {
      const f32 open = 0.5f + 0.5f * std::cos(f32(f) * 0.7f);
      cairo_t* cr = c.Cr();
      cairo_save(cr);
      cairo_rotate(cr, (front ? -0.3f : 0.3f) - open * 0.5f);
      c.Ellipse(B(front ? 0.025f : -0.025f), B(0.01f), B(0.05f), B(0.028f + 0.01f * open));
      c.FillAndStroke(front ? 0xFFFFFF : 0xE4EEF8);
      cairo_restore(cr);
    };
  };
  item("kWingClip1", 0, B(-0.03f), BY(0.03f), B(0.1f), B(0.08f), wing(false));
  if (AnimClipSpec* second = Find(desc, "kWingClip2")) {
    second->parent = "kMainClip";
    second->track = 0;
    second->shownIn = {};
  }
  // The second wing shares the first's track: it is shown by the first.
  if (Find(desc, "kWingClip2")) {
    Find(desc, "kWingClip2")->parent = "kWingClip1";
    Find(desc, "kWingClip2")->track = -1;
    std::vector<ClipArt> frames;
    auto w = wing(true);
    for (u32 f = 0; f < std::max<u16>(Find(desc, "kWingClip2")->frames, 1); ++f)
      frames.push_back([w, f](Canvas& c) { w(c, f); });
    look::FramePictures(desc, "kWingClip2", B(0.012f), B(0.004f), B(0.1f), B(0.08f), frames);
  }
  item("kBackpackGemClip", 1, B(-0.035f), BY(0.005f), H(0.04f), H(0.04f), [](Canvas& c, u32 f) {
    if (f == 0) return;
    c.DrawSign(Sign::Gem, 0, 0, H(0.03f), art::kPlayerColours[(f - 1) % 4]);
  });
  item("kWeaponChoiceClip", 3, B(0.045f), BY(-0.005f), H(0.06f), H(0.06f), [](Canvas& c, u32 f) {
    const Sign signs[] = {Sign::None, Sign::Sword, Sign::Shield, Sign::Key, Sign::Heart, Sign::Star, Sign::None,
                          Sign::None, Sign::Gem, Sign::Flag, Sign::Clock, Sign::Note, Sign::Bubble};
    if (f < std::size(signs)) c.DrawSign(signs[f], 0, 0, H(0.035f), art::kAmber);
  });
  item("kFanVacuumClip", 4, B(0.05f), BY(0.0f), H(0.06f), H(0.05f), [](Canvas& c, u32 f) {
    c.DrawSign(f == 0 ? Sign::Gear : Sign::Refresh, 0, 0, H(0.03f), art::kSky);
  });
  // The fan tool is in the hand only while it blows (its frame says which tool, not whether one is
  // held): shown in every state it would sit in the hand of a player who has none.
  if (AnimClipSpec* fan = Find(desc, "kFanVacuumClip")) {
    if (states.count("kFanBlowClip"))
      fan->shownIn = states["kFanBlowClip"];
    else
      fan->bare = true;
  }
  item("kCrownClip", 5, 0.0f, kHeadY + H(0.05f), H(0.06f), H(0.04f), [](Canvas& c, u32 f) {
    if (f == 1) c.DrawSign(Sign::Crown, 0, 0, H(0.04f), art::kAmber);
  });
  item("kWhirlyOnOffClip", 6, 0.0f, kHeadY + H(0.055f), H(0.08f), H(0.03f), [](Canvas& c, u32 f) {
    if (f != 1) return;
    c.RoundRect(0, H(0.004f), H(0.07f), H(0.008f), H(0.004f));
    c.FillAndStroke(art::kCoral);
  });
  // The cage stands on the floor round the whole figure.
  item("kCageClip", 7, 0.0f, 0.065f, 0.12f, 0.14f, [](Canvas& c, u32 f) {
    if (f != 1) return;
    for (int i = 0; i < 6; ++i) {
      c.RoundRect(-0.05f + 0.02f * f32(i), 0, 0.005f, 0.13f, 0.0025f);
      c.FillAndStroke(art::kSlate);
    }
  });

  // The lobby's pop-up: in the connect state, a bubble rises over the head (pop-up states 0 up and
  // 1 going down, nothing when hidden) with the ready icon while it is out.
  if (Find(desc, "kConnectStatesClip")) {
    for (auto [name, frame] : {std::pair{"kPopUpClip", u16(0)}, std::pair{"kPopDownClip", u16(1)}}) {
      AnimClipSpec* clip = Find(desc, name);
      if (!clip) continue;
      clip->parent = "kConnectStatesClip";
      clip->shownIn = {frame};
      clip->bare = true;
    }
    if (AnimClipSpec* ready = Find(desc, "kReadyStatesClip")) {
      ready->parent = "kConnectStatesClip";
      ready->shownIn = {0, 1};
      std::vector<ClipArt> icons;
      for (u32 f = 0; f < ready->frames; ++f)
        icons.push_back([f](Canvas& c) {
          c.DrawSign(Sign::Bubble, 0, 0, 0.07f, art::kCream);
          // Frame 0 ready, 1 not ready yet, 2 asking for the other team.
          c.DrawSign(f == 0 ? Sign::Check : f == 1 ? Sign::Controller : Sign::Swap, 0, 0.006f, 0.032f,
                     f == 0 ? art::kLeaf : art::kSky);
        });
      look::FramePictures(desc, "kReadyStatesClip", 0.02f, kHeadY + kHeadSize / 2 + 0.049f, 0.09f, 0.08f, icons);
    }
  }
}

}  // namespace datagen
