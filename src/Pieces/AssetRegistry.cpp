/*
 * Expands AssetRegistry.inc twice, into the table of records and into a list of reserved numbers,
 * and answers lookups by scanning them from the start.
 */
#include "Pieces/AssetRegistry.h"

#include <iterator>
#include <type_traits>

#include "Pieces/AssetFactory.h"
#include "Pieces/RegistryPieces.h"

namespace {
template <typename T>
constexpr const PieceClipSet* ClipsOf() {
  // An inherited kClipSet passes this test too, so BackdropCellPiece gets the set of
  // BackdropPiece.
  if constexpr (requires { T::kClipSet; })
    return &T::kClipSet;
  else if constexpr (std::is_base_of_v<BasePiece, T>)
    return &kNoPieceClips;
  else
    return nullptr;
}

// Reserved entries expand to nothing here, so a record's position need not equal its index.
const AssetRecordInfo kRecords[] = {
#define ASSET_RECORD(index, Name, file, kind, Type, access) \
  {index, #Name, file, AssetKind::kind, AssetAccess::access, ClipsOf<Type>()},
#define ASSET_RESERVED(index)
#include "Pieces/AssetRegistry.inc"
};

constexpr u32 kReserved[] = {
#define ASSET_RECORD(index, Name, file, kind, Type, access)
#define ASSET_RESERVED(index) index,
#include "Pieces/AssetRegistry.inc"
};
}  // namespace

const AssetRecordInfo* GetAssetRecordInfos(u32* count) {
  // count may be null when only the table is wanted.
  if (count) *count = u32(std::size(kRecords));
  return kRecords;
}

bool IsReservedAssetIndex(u32 index) {
  for (u32 r : kReserved)
    if (r == index) return true;
  return false;
}

const AssetRecordInfo* FindAssetRecordInfo(u32 index) {
  for (const AssetRecordInfo& info : kRecords)
    if (info.index == index) return &info;
  return nullptr;
}
