/*
 * Moves one profile record between memory and its cloud file. Reading checks the file size,
 * deciphers into a buffer of its own, then checks the version word and the digest; the caller's
 * record is filled after the last check. Writing builds the complete file in memory before it
 * touches the storage. Both directions share the save permission: a failed read withdraws it, and
 * Overwrite grants it again. Failures met before the message overlay exists wait as flags until
 * RaisePendingNotices is called.
 */
#include "Online/PlatformSaveGame.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Sha1.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"

namespace {

constexpr u32 kSaltSize = 8;
constexpr u32 kKeySize = 16;

// Blowfish works on 8-byte blocks, so a length goes up to the next multiple of 8: 1001 becomes
// 1008, 1000 stays.
u32 RoundUp8(u32 size) { return (size + 7u) & ~7u; }

}  // namespace

PlatformSaveGame::PlatformSaveGame() {}

// The id feeds the key, so a file written under one id cannot be deciphered under another.
u64 PlatformSaveGame::CurrentUserId() {
  return g_PlatformDashboard ? g_PlatformDashboard->GetUserId() : PlatformServices::GetUserId();
}

// Eight passes over the 16 bytes push one bit into each byte per pass, using all 64 bits of both
// numbers. Step 0 puts salt bit 0 into byte 0 and step 1 user bit 0 into byte 1; in the second
// pass step 16 puts user bit 8 into byte 0 and step 17 salt bit 8 into byte 1.
void PlatformSaveGame::DeriveKey(u64 userId, u64 salt, u8 key[16]) {
  std::memset(key, 0, kKeySize);
  u32 saltBit = 0, userBit = 0;
  for (u32 step = 0; step < 128; ++step) {
    const u32 byte = step % kKeySize;
    const bool oddPass = ((step / kKeySize) & 1) != 0;
    // First pass: even steps take salt bits, odd steps user-id bits; each wrap swaps the roles.
    const bool takeSalt = ((step & 1) == 0) != oddPass;
    u32 bit;
    if (takeSalt)
      bit = static_cast<u32>((salt >> saltBit++) & 1);
    else
      bit = static_cast<u32>((userId >> userBit++) & 1);
    key[byte] = static_cast<u8>(key[byte] * 2 + bit);
  }
}

u64 PlatformSaveGame::MakeSalt() {
  u64 s = static_cast<u64>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  const u64 millis =
      static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  const u64 fields[8] = {static_cast<u64>(utc.tm_year + 1900), static_cast<u64>(utc.tm_mon + 1),
                         static_cast<u64>(utc.tm_wday),        static_cast<u64>(utc.tm_mday),
                         static_cast<u64>(utc.tm_hour),        static_cast<u64>(utc.tm_min),
                         static_cast<u64>(utc.tm_sec),         millis};
  // Each round multiplies s + 1 by field + 1, wrapping at 64 bits: s = 9 with field 4 gives 49. A
  // zero field leaves s as it is.
  for (u64 field : fields) s = s + (s + 1) * (field & 0xFFFF);
  return s;
}

void PlatformSaveGame::FailRead() {
  m_Status = kStatusFailed;
  if (g_ErrorMenuNode)
    g_ErrorMenuNode->ShowLoadFailure();
  else
    m_PendingLoadNotice = true;
}

// Does nothing while the overlay is missing, so it can be called again and again; each flag is
// cleared as its notice is shown.
void PlatformSaveGame::RaisePendingNotices() {
  if (!g_ErrorMenuNode) return;
  if (m_PendingLoadNotice) {
    m_PendingLoadNotice = false;
    g_ErrorMenuNode->ShowLoadFailure();
  }
  if (m_PendingSaveNotice) {
    m_PendingSaveNotice = false;
    g_ErrorMenuNode->SetSaveError(0);
  }
}

// The size must be a multiple of 8 and the record must begin with its 32-bit version word. Saving
// is refused from the start, so each early failure leaves it refused.
void PlatformSaveGame::Read(void* record, u32 size, u32 expectedVersion) {
  m_Status = kStatusBusy;
  m_LoadedOk = false;
  m_SaveAllowed = false;
  m_Record = record;
  m_RecordSize = size;
  m_ExpectedVersion = expectedVersion;

  if (!PlatformCloudStorage::IsAvailable()) {
    LogError("Tried reading save game but the platform services are not started\n");
    FailRead();
    return;
  }
  const u64 fileSize64 = static_cast<u64>(size) + kSaveFileOverhead;
  if (!PlatformCloudStorage::FileExists(kSaveFileName)) {
    // No file: the record keeps what it holds, and the next save writes a new one.
    m_SaveAllowed = true;
    m_Status = kStatusOk;
    return;
  }
  // A file of another size is a damaged save, not a missing one: it must not be replaced unasked.
  const i64 actual = PlatformCloudStorage::GetFileSize(kSaveFileName);
  // The sign is tested first, because the cast would turn a negative size into a huge one.
  if (actual < 0 || static_cast<u64>(actual) != fileSize64) {
    LogError("Reading Save Game Failed: Wanted %d got %lld\n", static_cast<int>(fileSize64),
             static_cast<long long>(actual));
    FailRead();
    return;
  }
  const u32 fileSize = static_cast<u32>(fileSize64);
  std::unique_ptr<u8[]> file(new (std::nothrow) u8[fileSize]);
  if (!file) {
    LogError("Reading Save Game Failed: Wanted %d got %d\n", static_cast<int>(fileSize), 0);
    FailRead();
    return;
  }
  const i64 got = PlatformCloudStorage::FileRead(kSaveFileName, file.get(), fileSize);
  if (got < static_cast<i64>(fileSize)) {
    LogError("Reading Save Game Failed: Wanted %d got %d\n", static_cast<int>(fileSize), static_cast<int>(got));
    FailRead();
    return;
  }

  // The salt is stored unenciphered, since the key cannot be made without it.
  u64 salt = 0;
  std::memcpy(&salt, file.get(), kSaltSize);
  u8 key[kKeySize];
  DeriveKey(CurrentUserId(), salt, key);

  const u32 encSize = fileSize - kSaveFileOverhead;
  const u32 decSize = RoundUp8(size);
  if (encSize != decSize || (encSize % 8) != 0) {
    LogError("encSize not correct: encSize %#X decSize %#X\n", encSize, decSize);
    FailRead();
    return;
  }
  std::unique_ptr<u8[]> plain(new (std::nothrow) u8[decSize]);
  if (!plain) {
    LogError("Failed to alloc buffer for decrypted data size %d\n", static_cast<int>(decSize));
    FailRead();
    return;
  }
  if (!m_Encryptor.Decrypt(key, kKeySize, plain.get(), file.get() + kSaltSize, encSize)) {
    LogError("m_Encryptor.Decrypt Failed\n");
    FailRead();
    return;
  }
  // A file enciphered under another user's key comes out as garbage and normally stops here.
  u32 version = 0;
  std::memcpy(&version, plain.get(), sizeof(version));
  if (version != expectedVersion) {
    LogError("Profile version not correct\n");
    FailRead();
    return;
  }
  // The digest covers the salt and the ciphertext as stored, the same range DoWrite hashes.
  SHA1 sha;
  u8 digest[SHA1::kDigestSize];
  if (sha.Input(file.get(), kSaltSize + encSize) != 0) {
    LogError("Checksum failed to calculate\n");
    FailRead();
    return;
  }
  if (sha.Result(digest) != 0) {
    LogError("Checksum result not correct\n");
    FailRead();
    return;
  }
  if (std::memcmp(digest, file.get() + kSaltSize + encSize, SHA1::kDigestSize) != 0) {
    LogError("Checksum match failed\n");
    FailRead();
    return;
  }
  std::memcpy(record, plain.get(), size);
  m_SaveAllowed = true;
  m_Status = kStatusOk;
  m_LoadedOk = true;
}

void PlatformSaveGame::Write(const void* record, u32 size) {
  m_Status = kStatusBusy;
  if (!m_SaveAllowed) {
    LogError("Tried to save but not allowed to save!\n");
    m_Status = kStatusFailed;
    return;
  }
  DoWrite(record, size);
}

// The permission stays after this call, so later calls of Write pass too.
void PlatformSaveGame::Overwrite(const void* record, u32 size) {
  m_SaveAllowed = true;
  DoWrite(record, size);
}

// A new salt for each save gives a new key, so equal records differ on disk. Failures of memory,
// cipher or digest show in the status alone; the two storage failures also raise the save notice.
void PlatformSaveGame::DoWrite(const void* record, u32 size) {
  const u64 salt = MakeSalt();
  u8 key[kKeySize];
  DeriveKey(CurrentUserId(), salt, key);

  const u32 padded = RoundUp8(size);
  const u32 fileSize = padded + kSaveFileOverhead;
  std::unique_ptr<u8[]> plain(new (std::nothrow) u8[padded]);
  std::unique_ptr<u8[]> file(new (std::nothrow) u8[fileSize]);
  if (!plain || !file) {
    m_Status = kStatusFailed;
    return;
  }
  // The padding is zeroed so that the bytes after the record are defined.
  std::memset(plain.get(), 0, padded);
  std::memcpy(plain.get(), record, size);
  std::memcpy(file.get(), &salt, kSaltSize);
  if (!m_Encryptor.Encrypt(key, kKeySize, plain.get(), file.get() + kSaltSize, padded)) {
    m_Status = kStatusFailed;
    return;
  }
  SHA1 sha;
  if (sha.Input(file.get(), kSaltSize + padded) != 0 || sha.Result(file.get() + kSaltSize + padded) != 0) {
    m_Status = kStatusFailed;
    return;
  }
  if (!PlatformCloudStorage::IsAvailable()) {
    LogError("Error the platform services are not started.\n");
    RaiseSaveError();
    m_Status = kStatusFailed;
    return;
  }
  if (!PlatformCloudStorage::FileWrite(kSaveFileName, file.get(), fileSize)) {
    LogError("Error writing %s to the player's cloud folder.\n", kSaveFileName);
    RaiseSaveError();
    m_Status = kStatusFailed;
    return;
  }
  m_Status = kStatusOk;
}

void PlatformSaveGame::RaiseSaveError() {
  if (g_ErrorMenuNode)
    g_ErrorMenuNode->SetSaveError(0);
  else
    m_PendingSaveNotice = true;
}
