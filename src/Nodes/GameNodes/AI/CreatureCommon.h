// What the level creatures share: the link of one creature's record (serial, registration, the
// checks of a received record by head, id, sender and sequence, the send), and small helpers for
// positions, sounds, drawing and the players a creature looks at. Each class keeps its own numbers
// and its own record layout; only the pattern lives here.
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"

class LivePlayerNode;
class BasePiece;
struct MapPieceEntry;

namespace creature {

constexpr u32 kNoId = 0xFFFFFFFFu;

// A position's record value: x * 256 truncated toward zero (clamped to the i16 range).
i16 PackCoord(f32 v);
inline f32 UnpackCoord(i16 v) { return f32(v) / 256.0f; }

// The network side of one creature. The record itself lives in the class (its layout is the
// class's); the link knows where it is and how long it is.
class CreatureLink {
 public:
  // The owner's record head: a new serial with this machine's peer index. False when the game has no
  // serial left; the creature is then not made.
  bool StartOwner(const ObjectContext& context, u8 type, NetObjectRecord* record, u32 length);
  // A copy's record, taken whole from the first record of its id. False, with nothing taken, when
  // the record is shorter than length, says so in its head, or is not of the type and kind 0.
  bool StartCopy(const ObjectContext& context, u8 type, NetObjectRecord* record, u32 length, const u8* data, u32 size);
  bool Register(GameObjNode* self, i32 updatePriority, i32 renderPriority);
  // Out of the registry and, on the owner, the serial back to the game.
  void Release(GameObjNode* self);

  // A received record of this creature's id, type and the kind, at least length bytes long, and sent
  // by a machine allowed to: the owner's for the owner's records (fromOwner), any other machine's
  // for the answers copies send back. The sequence is checked against *last (a stale one is logged
  // and dropped); checkSequence false skips that rule for the first answer of a kind.
  bool Accept(const u8* data, u32 size, u32 kind, u32 length, bool fromOwner, u32* last, bool checkSequence = true) const;

  // Sends length bytes of a record; the session advances its sequence byte.
  void Send(void* record, u32 length) const;

  bool IsOwner() const { return m_IsLocal != 0; }
  bool IsRegistered() const { return m_Registered != 0; }
  const ObjectContext& Context() const { return m_Context; }
  u32 NetId() const { return m_NetId; }
  u8 Type() const { return m_Type; }

 private:
  ObjectContext m_Context;
  u32 m_NetId = 0;
  u8 m_Type = 0;
  u8 m_IsLocal = 0;
  u8 m_Registered = 0;
  u8 m_HoldsSerial = 0;
};

// The peer that sent the record being handed over is allowed to speak for an object of that id: its
// owner (fromOwner) or, for answers, any machine but the owner. Without a named sender only a game
// that is not online hands records over (tests, replays).
bool IsSenderAllowed(const ObjectContext& context, u32 id, bool fromOwner);

// ---- players ----
// A defeat credited to a player of this machine: the kills and cats-killed statistics and the
// cause's own (stat 0: none) for its controller slot. Told to the watcher as a Credit cue with the
// slot as x and the cause's statistic as the value.
void AddDefeatStats(LivePlayerNode* player, u32 causeStat);
LivePlayerNode* AsPlayer(GameObjNode* object);
// The feet of a player, else the bottom centre of an object's box (map units).
void Feet(GameObjNode* object, f32* x, f32* y);

// ---- drawing and sounds ----
// The map's depth of a cell point.
f32 DepthAt(const ObjectContext& context, f32 x, f32 y);
// Puts this frame's draw entry of the object at its cell into the map's list, at the map's depth of
// (x, depthY).
void InsertRenderEntry(const ObjectContext& context, MapPieceEntry* entry, GameObjNode* self, f32 x, f32 y,
                       f32 depthY);
// Takes the entry out of the map's list when it is there.
void RemoveRenderEntry(const ObjectContext& context, MapPieceEntry* entry);
// Draws a piece at a map point when the point's small box is in view.
void DrawAt(const ObjectContext& context, BasePiece* piece, f32 x, f32 y, bool mirror, f32 depth);
// The box in map units, or converted to world units.
void BoxToUnits(const ObjectContext& context, f32 x0, f32 x1, f32 y0, f32 y1, bool mapUnits, f32* ox0, f32* ox1,
                f32* oy0, f32* oy1);

// Every sound a creature plays goes through here; a watcher, when set, hears each (tests follow a
// creature's cues with it). Effects a creature makes are told to the watcher the same way.
enum class Cue : u8 { Sound, TarTrail, LavaTrail, SawShrapnel, Blast, Smoke, Effect, Credit };
using CueWatcher = void (*)(Cue cue, f32 x, f32 y, i32 value);
extern CueWatcher g_CueWatcher;
i32 PlaySound(const ObjectContext& context, f32 x, f32 y, i32 soundId);
void Tell(Cue cue, f32 x, f32 y, i32 value);

// ---- effects ----
// The light blue of a creature's remains (0x69A5F5 in red, green, blue) in the renderer's colour
// word, blue in the top byte.
constexpr u32 kDebrisColour = 0xF5A569FFu;
// Remains drawn as their pieces are, untinted (white).
constexpr u32 kPlainDebris = 0xFFFFFFFFu;
// The values the watcher hears with an Effect cue: which effect was made.
constexpr i32 kFxIceBreak = 0, kFxDebris = 1, kFxAcidDebris = 2, kFxSplash = 19, kFxAura = 64, kFxZap = 92;

// Each makes its effect node at a map point, with the creature's context, and tells the watcher.
// Nothing is made without a game (or without memory); the creature goes on the same either way.
// The ice a frozen creature was held in shatters (IceBreakNode; Effect 0).
void MakeIceBreak(const ObjectContext& context, f32 x, f32 y);
// The remains of a creature blown apart: ten pieces of a debris kind (ShrapnelFXNode; Effect 1).
void MakeDebris(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour);
// The remains of a creature dissolved in acid, pushed by (vx, vy) cells per step (Effect 2).
void MakeAcidDebris(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy, u32 colour);
// What a saw blade throws off when it cuts a creature (SawShrapnelFXNode; SawShrapnel with the
// kind). Without a saw the blade nearest (x, y) throws it; with none on the level nothing shows.
void MakeSawDebris(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour, GameObjNode* saw);
// A flame aura about a burning creature (AurasNode kind 1, white; Effect 64).
void MakeFlameAura(const ObjectContext& context, f32 x, f32 y);
// A drip of the lava or tar trail (LavaTrail, TarTrail).
void MakeLavaDrip(const ObjectContext& context, f32 x, f32 y);
void MakeTarDrip(const ObjectContext& context, f32 x, f32 y);
// The splash of a creature falling into water (WaterSplashNode; Effect 19).
void MakeSplash(const ObjectContext& context, f32 x, f32 y);
// The zap of an electric tile (ZapFXNode; Effect 92).
void MakeZap(const ObjectContext& context, f32 x, f32 y);
// A puff of smoke from a damaged machine (JetThrusterNode; Smoke).
void MakeSmoke(const ObjectContext& context, f32 x, f32 y);

}  // namespace creature
