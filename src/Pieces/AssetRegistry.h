// What the asset registry holds, for the tools and tests that walk it: per record its number, name,
// file, kind, accessors and the clip names its class uses. The table itself is AssetRegistry.inc.
#pragma once
#include "Core/Types.h"

struct PieceClipSet;

enum class AssetKind : u8 { Piece, PlainPiece, Backdrop, Background, Cinematic, MapFile, StaticPiece };
enum class AssetAccess : u8 { None, Get, Create, GetCreate };

struct AssetRecordInfo {
  u32 index;
  const char* name;
  const char* file;  // an animation name, or for map files a path under the data folder
  AssetKind kind;
  AssetAccess access;
  const PieceClipSet* clips;  // null for map files
};

// The records in index order, reserved numbers left out; *count receives their number.
const AssetRecordInfo* GetAssetRecordInfos(u32* count);
// The record with that number, or null for a reserved number or one outside the table.
const AssetRecordInfo* FindAssetRecordInfo(u32 index);
bool IsReservedAssetIndex(u32 index);
