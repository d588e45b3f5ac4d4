/*
 * Turns an enciphered answer into a FeatureConfig in stages, each needing the one before: size
 * check, deciphering, digest comparison, then a field-by-field read. DecodeFeatureAnswer drives
 * them and hands the record part of the plain bytes to ReadFeatureConfigRecord. That fills a local
 * record and copies it to the caller as its last step, so a failure leaves the caller's copy as it
 * was. The key is an argument; GetFeatureConfigKey produces it from the settings.
 */
#include "Core/Platform/Services/FeatureConfig.h"

#include <cstring>
#include <string>
#include <vector>

#include "Core/Blowfish.h"
#include "Core/Log.h"
#include "Core/Settings.h"
#include "Core/Sha1.h"

namespace {
// Reads little-endian fields in order; a read past the end fails and every later one too.
class RecordReader {
 public:
  RecordReader(const u8* data, u32 size) : m_Data(data), m_Size(size) {}

  bool Bytes(u8* out, u32 count) {
    if (!Take(count)) return false;
    // Take has already moved m_At past the field, so the field starts at m_At - count.
    std::memcpy(out, m_Data + m_At - count, count);
    return true;
  }
  bool U64(u64* out) {
    u8 b[8];
    if (!Bytes(b, 8)) return false;
    *out = 0;
    // Runs from the last byte down, so b[0] ends up lowest: 2C 01 followed by six zero bytes gives
    // 0x12C, which is 300.
    for (int i = 7; i >= 0; --i) *out = (*out << 8) | b[i];
    return true;
  }
  bool I32(i32* out) {
    u8 b[4];
    if (!Bytes(b, 4)) return false;
    *out = static_cast<i32>(u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24);
    return true;
  }
  bool Text(char16_t* out, u32 units) {
    if (!Take(units * 2)) return false;
    const u8* p = m_Data + m_At - units * 2;
    for (u32 i = 0; i < units; ++i) out[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    return true;
  }
  u32 Position() const { return m_At; }

 private:
  bool Take(u32 count) {
    // m_At never passes m_Size, so this subtraction cannot wrap, while m_At + count could. The
    // failure sticks, or a shorter read after a refused one would succeed at the wrong position.
    if (m_Failed || count > m_Size - m_At) {
      m_Failed = true;
      return false;
    }
    m_At += count;
    return true;
  }

  const u8* m_Data;
  u32 m_Size;
  u32 m_At = 0;
  bool m_Failed = false;
};

template <size_t N>
void EndWithinField(char16_t (&text)[N]) {
  text[N - 1] = 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseKey(const std::string& text, u8* key) {
  // The exact length keeps the digit reads inside the text. Bytes are stored as they are parsed,
  // so a bad digit leaves the earlier ones in key.
  if (text.size() != kFeatureKeySize * 2) return false;
  for (u32 i = 0; i < kFeatureKeySize; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    key[i] = u8(hi << 4 | lo);
  }
  return true;
}
}  // namespace

void GetFeatureConfigKey(u8* key) {
  if (ParseKey(GetSetting(kSettingFeatureConfigKey), key)) return;
  ReportSetting(kSettingFeatureConfigKey.key,
                "is not " + std::to_string(kFeatureKeySize * 2) + " hexadecimal digits; the built-in key is used");
  ParseKey(kSettingFeatureConfigKey.defaultValue, key);
}

bool ReadFeatureConfigRecord(const u8* data, u32 size, FeatureConfig* out) {
  if (!data || !out || size != kFeatureRecordSize) return false;
  FeatureConfig record;
  RecordReader reader(data, size);
  bool ok = true;
  for (FeatureConfigEntry& e : record.entries) {
    ok = ok && reader.Bytes(e.unused, sizeof e.unused) && reader.U64(&e.publishedFileId) &&
         reader.I32(&e.rewardHead) && reader.Text(e.title, 64) && reader.Text(e.text, 64) &&
         reader.Text(e.unlockLine1, 64) && reader.Text(e.unlockLine2, 62);
  }
  // An entry takes 8 + 8 + 4 + 3 * 128 + 124 = 528 bytes; three entries and the 792 unread bytes
  // make 2,376, the whole record.
  ok = ok && reader.Bytes(record.unread, sizeof record.unread) && reader.Position() == size;
  if (!ok) return false;
  // The menus and the unlock notices use these as terminated texts; a field filled to its last unit
  // would otherwise run on into the next one.
  for (FeatureConfigEntry& e : record.entries) {
    EndWithinField(e.title);
    EndWithinField(e.text);
    EndWithinField(e.unlockLine1);
    EndWithinField(e.unlockLine2);
  }
  *out = record;
  return true;
}

FeatureAnswerResult DecodeFeatureAnswer(const u8* body, u32 size, const u8* key, FeatureConfig* out) {
  if (!body || size != kFeatureAnswerSize) return FeatureAnswerResult::WrongSize;
  std::vector<u8> plain(kFeatureCipherSize);
  Blowfish cipher;
  cipher.Decrypt(key, kFeatureKeySize, plain.data(), body + kFeatureAnswerDropped, kFeatureCipherSize);
  u8 digest[SHA1::kDigestSize];
  SHA1 sha;
  // The digest covers the record alone, not the four unused bytes or itself. A wrong key also ends
  // here, as ChecksumFailed, because deciphering has no check of its own.
  bool digestOk = sha.Input(plain.data() + kFeatureRecordOffset, kFeatureRecordSize) == 0 && sha.Result(digest) == 0;
  if (!digestOk || std::memcmp(digest, plain.data() + kFeatureDigestOffset, SHA1::kDigestSize) != 0)
    return FeatureAnswerResult::ChecksumFailed;
  if (!ReadFeatureConfigRecord(plain.data() + kFeatureRecordOffset, kFeatureRecordSize, out))
    return FeatureAnswerResult::WrongSize;
  return FeatureAnswerResult::Ok;
}
