// The one reader of bytes that come from another machine, and its writer: little-endian, unaligned
// fields at byte offsets. Every read is checked against the bytes there are: a read past the end
// gives false (and zero) instead of touching memory outside the packet, and the reader remembers
// that it failed, so a run of reads can be checked once at the end.
#pragma once
#include <cstring>
#include <string>

#include "Core/Types.h"

class PacketReader {
 public:
  PacketReader(const void* data, u32 size) : m_Data(static_cast<const u8*>(data)), m_Size(data ? size : 0) {}

  u32 Size() const { return m_Size; }
  const u8* Data() const { return m_Data; }
  // False once any read went past the end.
  bool Ok() const { return m_Ok; }
  // True when count bytes at offset lie inside the packet.
  bool Has(u32 offset, u32 count) const { return offset <= m_Size && count <= m_Size - offset; }

  u8 U8(u32 offset) { return u8(Read(offset, 1)); }
  u16 U16(u32 offset) { return u16(Read(offset, 2)); }
  u32 U32(u32 offset) { return u32(Read(offset, 4)); }
  u64 U64(u32 offset) { return Read(offset, 8); }
  i8 I8(u32 offset) { return i8(U8(offset)); }
  i32 I32(u32 offset) { return i32(U32(offset)); }
  // Copies count bytes (zeros when they are not all there).
  bool Bytes(u32 offset, void* out, u32 count) {
    if (!Has(offset, count)) {
      m_Ok = false;
      std::memset(out, 0, count);
      return false;
    }
    std::memcpy(out, m_Data + offset, count);
    return true;
  }
  // A text of UTF-16 units in a field of fieldBytes bytes, copied into out (capacity units) and
  // always terminated: the field may lack its NUL.
  bool Utf16(u32 offset, u32 fieldBytes, char16_t* out, u32 capacity) {
    if (capacity == 0) return false;
    out[0] = 0;
    if (!Has(offset, fieldBytes)) {
      m_Ok = false;
      return false;
    }
    const u32 units = fieldBytes / 2;
    u32 n = 0;
    for (; n < units && n + 1 < capacity; ++n) {
      const u8* p = m_Data + offset + 2 * n;
      const char16_t c = char16_t(p[0] | (p[1] << 8));
      if (c == 0) break;
      out[n] = c;
    }
    out[n] = 0;
    return true;
  }
  // An 8-bit text of `length` bytes at offset (no terminator in the packet), as a string.
  bool Text(u32 offset, u32 length, std::string* out) {
    out->clear();
    if (!Has(offset, length)) {
      m_Ok = false;
      return false;
    }
    out->assign(reinterpret_cast<const char*>(m_Data + offset), length);
    return true;
  }

 private:
  u64 Read(u32 offset, u32 count) {
    if (!Has(offset, count)) {
      m_Ok = false;
      return 0;
    }
    u64 v = 0;
    for (u32 i = 0; i < count; ++i) v |= u64(m_Data[offset + i]) << (8 * i);
    return v;
  }

  const u8* m_Data;
  u32 m_Size;
  bool m_Ok = true;
};

// Writes little-endian fields into a buffer of a known size; writes past the end are dropped and
// remembered.
class PacketWriter {
 public:
  PacketWriter(void* data, u32 size) : m_Data(static_cast<u8*>(data)), m_Size(size) {}

  bool Ok() const { return m_Ok; }
  u32 Size() const { return m_Size; }
  u8* Data() { return m_Data; }

  void U8(u32 offset, u8 v) { Write(offset, v, 1); }
  void U16(u32 offset, u16 v) { Write(offset, v, 2); }
  void U32(u32 offset, u32 v) { Write(offset, v, 4); }
  void U64(u32 offset, u64 v) { Write(offset, v, 8); }
  void Bytes(u32 offset, const void* data, u32 count) {
    if (offset > m_Size || count > m_Size - offset) {
      m_Ok = false;
      return;
    }
    if (count) std::memcpy(m_Data + offset, data, count);
  }
  void Zero(u32 offset, u32 count) {
    if (offset > m_Size || count > m_Size - offset) {
      m_Ok = false;
      return;
    }
    std::memset(m_Data + offset, 0, count);
  }
  // The text's units (at most fieldBytes / 2 - 1 of them, then NUL and zeros) into a field.
  void Utf16(u32 offset, u32 fieldBytes, const char16_t* text) {
    Zero(offset, fieldBytes);
    if (!m_Ok || !text) return;
    const u32 units = fieldBytes / 2;
    for (u32 n = 0; n + 1 < units && text[n]; ++n) U16(offset + 2 * n, u16(text[n]));
  }

 private:
  void Write(u32 offset, u64 v, u32 count) {
    if (offset > m_Size || count > m_Size - offset) {
      m_Ok = false;
      return;
    }
    for (u32 i = 0; i < count; ++i) m_Data[offset + i] = u8(v >> (8 * i));
  }

  u8* m_Data;
  u32 m_Size;
  bool m_Ok = true;
};
