// The save file store: reads and writes the profile record as the enciphered, digest-checked cloud
// file "CaperwickSave" (u64 salt, the record under Blowfish with a key made from the user id and
// the salt, then the SHA-1 of salt and ciphertext).
#pragma once
#include "Core/Blowfish.h"
#include "Core/Types.h"

inline constexpr const char* kSaveFileName = "CaperwickSave";
inline constexpr u32 kSaveFileOverhead = 28;  // salt (8) + digest (20)

class PlatformSaveGame {
 public:
  static constexpr u32 kStatusOk = 0;
  static constexpr u32 kStatusFailed = 1;
  static constexpr u32 kStatusBusy = 2;

  PlatformSaveGame();

  // Reads and checks the file into record (size bytes, version word expectedVersion). A missing file
  // leaves the record as it is and allows saving. A damaged file (of the wrong size among others)
  // fails: the record keeps its contents, saving stays refused and the load-failure notice shows.
  void Read(void* record, u32 size, u32 expectedVersion);
  // The normal save; refused unless the last read succeeded, found no usable file, or Overwrite.
  void Write(const void* record, u32 size);
  // Allows saving and writes, replacing a file that failed to load.
  void Overwrite(const void* record, u32 size);
  u32 GetStatus() const { return m_Status; }
  bool IsSaveAllowed() const { return m_SaveAllowed; }
  bool IsLoadedOk() const { return m_LoadedOk; }

  // Shows a load or save failure on the message overlay once it exists (the first read runs
  // before the overlay is made).
  void RaisePendingNotices();

  // The 16-byte key of a user id and a salt.
  static void DeriveKey(u64 userId, u64 salt, u8 key[16]);
  // A fresh salt from the performance counter and the UTC time.
  static u64 MakeSalt();
  // The user whose key protects the file.
  static u64 CurrentUserId();

 private:
  void FailRead();
  void RaiseSaveError();
  void DoWrite(const void* record, u32 size);

  Blowfish m_Encryptor;
  void* m_Record = nullptr;
  u32 m_RecordSize = 0;
  u32 m_ExpectedVersion = 0;
  bool m_SaveAllowed = false;
  u32 m_Status = kStatusOk;
  bool m_LoadedOk = false;
  bool m_PendingLoadNotice = false;
  bool m_PendingSaveNotice = false;
};
