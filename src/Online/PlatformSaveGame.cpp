#include "Online/PlatformSaveGame.h"

PlatformSaveGame::PlatformSaveGame() {}
void PlatformSaveGame::Read(void* record, u32 size, u32 expectedVersion) {
  m_Record = record;
  m_RecordSize = size;
  m_ExpectedVersion = expectedVersion;
  m_SaveAllowed = true;
  m_Status = kStatusOk;
}
void PlatformSaveGame::Write(const void*, u32) {}
void PlatformSaveGame::Overwrite(const void*, u32) { m_SaveAllowed = true; }
void PlatformSaveGame::RaisePendingNotices() {}
void PlatformSaveGame::DeriveKey(u64, u64, u8 key[16]) {
  for (int i = 0; i < 16; ++i) key[i] = 0;
}
u64 PlatformSaveGame::MakeSalt() { return 0; }
u64 PlatformSaveGame::CurrentUserId() { return 0; }
void PlatformSaveGame::FailRead(const char*) {}
void PlatformSaveGame::DoWrite(const void*, u32) {}
