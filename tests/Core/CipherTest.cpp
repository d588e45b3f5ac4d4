// SHA-1 and Blowfish against their published test vectors, the game's block byte order, and the
// rules of the reference interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Blowfish.h"
#include "Core/Sha1.h"

namespace {
std::string Hex(const u8* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

std::string Sha1Hex(const std::string& message, u32 repeat = 1) {
  SHA1 sha;
  for (u32 i = 0; i < repeat; ++i) EXPECT_EQ(sha.Input(message.data(), u32(message.size())), 0);
  u8 digest[20];
  EXPECT_EQ(sha.Result(digest), 0);
  return Hex(digest, 20);
}

TEST(Sha1Test, PublishedVectors) {
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(1000, 'a'), 1000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(Sha1Hex("0123456701234567012345670123456701234567012345670123456701234567", 10),
            "dea356a2cddd90c7a7ecedc5ebb563934f460452");
}

TEST(Sha1Test, PaddingAtEveryBlockBoundary) {
  // Messages of 55, 56, 63, 64 and 65 bytes put the length field at both places it can go; fed in
  // one piece or byte by byte they must agree.
  for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u}) {
    std::string m(n, 'z');
    SHA1 one, bytes;
    EXPECT_EQ(one.Input(m.data(), u32(n)), 0);
    for (char c : m) ASSERT_EQ(bytes.Input(&c, 1), 0);
    u8 a[20], b[20];
    EXPECT_EQ(one.Result(a), 0);
    EXPECT_EQ(bytes.Result(b), 0);
    EXPECT_EQ(Hex(a, 20), Hex(b, 20)) << n;
  }
}

TEST(Sha1Test, UseAfterResultCorruptsUntilReset) {
  SHA1 sha;
  EXPECT_EQ(sha.Input("abc", 3), 0);
  u8 first[20], again[20];
  ASSERT_EQ(sha.Result(first), 0);
  ASSERT_EQ(sha.Result(again), 0);
  EXPECT_EQ(std::memcmp(first, again, 20), 0) << "a second Result repeats the digest";
  EXPECT_EQ(sha.Input(nullptr, 0), 0);
  EXPECT_EQ(sha.Input("d", 1), 1);
  EXPECT_TRUE(sha.IsCorrupted());
  EXPECT_EQ(sha.Result(again), 1);
  EXPECT_EQ(sha.Input("d", 1), 1);
  EXPECT_EQ(sha.Result(nullptr), 1);
  sha.Reset();
  EXPECT_EQ(sha.Input(nullptr, 4), 1);
  EXPECT_EQ(sha.Input("abc", 3), 0);
  ASSERT_EQ(sha.Result(again), 0);
  EXPECT_EQ(Hex(again, 20), Hex(first, 20));
}

u64 FromHex(const char* h) { return std::stoull(h, nullptr, 16); }

TEST(BlowfishTest, PublishedVectorsOnBigEndianBlocks) {
  // Key, plaintext and ciphertext as the published table reads them (big-endian halves).
  const struct {
    const char* key;
    const char* plain;
    const char* cipher;
  } vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const auto& v : vectors) {
    u64 k = FromHex(v.key), p = FromHex(v.plain), c = FromHex(v.cipher);
    u8 key[8];
    for (int i = 0; i < 8; ++i) key[i] = u8(k >> (56 - 8 * i));
    Blowfish bf;
    EXPECT_FALSE(bf.IsKeyed());
    ASSERT_TRUE(bf.SetKey(key, 8));
    EXPECT_TRUE(bf.IsKeyed());
    u32 l = u32(p >> 32), r = u32(p);
    bf.EncryptBlock(&l, &r);
    EXPECT_EQ((u64(l) << 32) | r, c) << v.key;
    bf.DecryptBlock(&l, &r);
    EXPECT_EQ((u64(l) << 32) | r, p) << v.key;
  }
}

TEST(BlowfishTest, BufferBlocksAreLittleEndianWordPairs) {
  // The game reads bytes 0..3 as the left half, little-endian: the first vector's block written
  // that way enciphers to the vector's words written the same way.
  u8 key[8] = {};
  u8 block[8] = {};
  u8 out[8];
  Blowfish bf;
  ASSERT_TRUE(bf.Encrypt(key, 8, block, out, 8));
  const u8 expected[8] = {0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61};  // 4EF99745, 6198DD78
  EXPECT_EQ(Hex(out, 8), Hex(expected, 8));

  // Any block: the bytes' cipher is the cipher of the two little-endian words.
  const u8 plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const u8 key2[5] = {'s', 'e', 'c', 'r', 't'};
  ASSERT_TRUE(bf.Encrypt(key2, 5, plain, out, 8));
  u32 l = 0x67452301u, r = 0xEFCDAB89u;
  Blowfish ref;
  ref.SetKey(key2, 5);
  ref.EncryptBlock(&l, &r);
  EXPECT_EQ(u32(out[0] | out[1] << 8 | out[2] << 16 | u32(out[3]) << 24), l);
  EXPECT_EQ(u32(out[4] | out[5] << 8 | out[6] << 16 | u32(out[7]) << 24), r);
}

TEST(BlowfishTest, OnlyWholeBlocksAreTouchedAndTheyRoundTrip) {
  const u8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<u8> input(13);
  for (size_t i = 0; i < input.size(); ++i) input[i] = u8(i * 17 + 3);
  std::vector<u8> output(13, 0xEE);
  Blowfish bf;
  ASSERT_TRUE(bf.Encrypt(key, 16, input.data(), output.data(), 13));
  EXPECT_NE(std::memcmp(output.data(), input.data(), 8), 0);
  for (size_t i = 8; i < 13; ++i) EXPECT_EQ(output[i], 0xEE) << i;
  std::vector<u8> back(13, 0x11);
  ASSERT_TRUE(bf.Decrypt(key, 16, back.data(), output.data(), 13));  // output first
  EXPECT_EQ(std::memcmp(back.data(), input.data(), 8), 0);
  for (size_t i = 8; i < 13; ++i) EXPECT_EQ(back[i], 0x11) << i;

  // In place, a longer buffer; and a key longer than 72 bytes counts only its first 72.
  std::vector<u8> longKey(100, 0x5A), sameKey(72, 0x5A);
  longKey[90] = 1;
  std::vector<u8> data(64), a(64), b(64);
  for (size_t i = 0; i < data.size(); ++i) data[i] = u8(i);
  bf.Encrypt(longKey.data(), 100, data.data(), a.data(), 64);
  bf.Encrypt(sameKey.data(), 72, data.data(), b.data(), 64);
  EXPECT_EQ(a, b);
  bf.Decrypt(longKey.data(), 100, a.data(), a.data(), 64);
  EXPECT_EQ(a, data);
}
}  // namespace
