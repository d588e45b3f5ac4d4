// The protected-file layout: the writer's bytes read back, a damaged digest reported and the body
// still used, short files refused, and the key built from a file's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Blowfish.h"
#include "Core/Memory.h"
#include "Core/ProtectedFile.h"
#include "Core/Random.h"
#include "Core/Sha1.h"
#include "TestEnv.h"

namespace {
// The trailing newline is part of the text that CountMessages compares, so a logged line has to
// match down to its end.
constexpr const char* kMessage = "Encrypted Audio file fails checksum!\n";

class ProtectedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the calling thread slot 0; the read-back test expects the deciphered buffer to lie in
    // that slot's arena.
    SetThreadSlot(0, CurrentThreadId());
    BuildProtectedFileKey("Music1", 0x12345678u, key);
  }
  u8 key[16];
  const std::string body = "RIFF....XWMA body bytes, 37 of them.";
};

// Counts whole-line matches, prefix included. The count matters because a mismatch is reported
// once per differing digest byte, not once per file.
int CountMessages(const LogCapture& log) {
  int n = 0;
  for (const std::string& line : log.Lines()) n += line == std::string("ERROR: ") + kMessage;
  return n;
}

TEST_F(ProtectedFileTest, WrittenFileReadsBack) {
  // The body's size and the length written into the header are separate arguments, which lets a
  // later test declare a false length.
  std::vector<u8> file = WriteProtectedFile(reinterpret_cast<const u8*>(body.data()), u32(body.size()),
                                            u32(body.size()), key);
  ASSERT_EQ(file.size() % 8, 0u);
  // The 24-byte header and 36-byte body make 60, padded to 64 for the cipher's 8-byte blocks.
  EXPECT_EQ(file.size(), (24 + body.size() + 7) / 8 * 8);

  // The layout itself, deciphered by hand: length, digest of everything after the header, body.
  std::vector<u8> plain(file.size());
  Blowfish bf;
  bf.Decrypt(key, 16, plain.data(), file.data(), u32(file.size()));
  EXPECT_EQ(plain[0] | plain[1] << 8 | plain[2] << 16 | plain[3] << 24, int(body.size()));
  u8 digest[20];
  // The digest covers the padding too, here 40 bytes, but not the length field in front of it.
  Sha1Digest(plain.data() + 24, u32(plain.size() - 24), digest);
  EXPECT_EQ(std::memcmp(digest, plain.data() + 4, 20), 0);

  LogCapture log;
  ProtectedFileData data;
  ASSERT_TRUE(DecipherProtectedFile(file.data(), u32(file.size()), key, kMessage, &data));
  EXPECT_TRUE(data.digestMatches);
  EXPECT_EQ(CountMessages(log), 0);
  EXPECT_EQ(data.BodyLength(), body.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Body()), data.BodyLength()), body);
  EXPECT_TRUE(ThreadArena(0)->Contains(data.buffer));
  ReleaseProtectedFile(&data);
  EXPECT_EQ(data.buffer, nullptr);
}

TEST_F(ProtectedFileTest, ADamagedDigestByteIsLoggedOnceAndTheBodyIsStillUsed) {
  std::vector<u8> file = WriteProtectedFile(reinterpret_cast<const u8*>(body.data()), u32(body.size()),
                                            u32(body.size()), key);
  // Change one digest byte inside the cipher text: decipher, alter, encipher again.
  Blowfish bf;
  std::vector<u8> plain(file.size());
  bf.Decrypt(key, 16, plain.data(), file.data(), u32(file.size()));
  // Byte 10 lies in the digest, which fills bytes 4 to 23, so the length and body stay intact.
  plain[10] ^= 0x40;
  bf.Encrypt(key, 16, plain.data(), file.data(), u32(file.size()));

  LogCapture log;
  ProtectedFileData data;
  ASSERT_TRUE(DecipherProtectedFile(file.data(), u32(file.size()), key, kMessage, &data));
  EXPECT_FALSE(data.digestMatches);
  EXPECT_EQ(CountMessages(log), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.Body()), data.BodyLength()), body);
  ReleaseProtectedFile(&data);

  // A wrong key turns everything into noise: the digest fails in (nearly) every byte.
  u8 other[16];
  BuildProtectedFileKey("Music2", 0x12345678u, other);
  // A fresh capture keeps these messages apart from the single one counted above.
  LogCapture noisy;
  ASSERT_TRUE(DecipherProtectedFile(file.data(), u32(file.size()), other, kMessage, &data));
  // At most 20 messages can come, one per digest byte; a few bytes may match by chance, so the
  // bound asks for at least 16.
  EXPECT_GT(CountMessages(noisy), 15);
  ReleaseProtectedFile(&data);
}

TEST_F(ProtectedFileTest, ShortFilesAndOverlongLengthsAreSafe) {
  // Sixteen bytes are whole cipher blocks but fewer than the 24-byte header.
  std::vector<u8> file(16, 0);
  ProtectedFileData data;
  EXPECT_FALSE(DecipherProtectedFile(file.data(), u32(file.size()), key, kMessage, &data));
  EXPECT_EQ(data.buffer, nullptr);
  EXPECT_EQ(data.BodyLength(), 0u);
  // A length field larger than the file is cut to what the file holds.
  std::vector<u8> big = WriteProtectedFile(reinterpret_cast<const u8*>(body.data()), u32(body.size()), 1u << 30, key);
  ASSERT_TRUE(DecipherProtectedFile(big.data(), u32(big.size()), key, nullptr, &data));
  EXPECT_EQ(data.declaredLength, 1u << 30);
  // This gives 40, the 36 body bytes plus 4 of padding, since the false length no longer marks
  // where the body ends.
  EXPECT_EQ(data.BodyLength(), big.size() - 24);
  ReleaseProtectedFile(&data);
}

TEST_F(ProtectedFileTest, ReadsFromTheDataFolder) {
  ScopedTempHome home;
  std::filesystem::create_directories(home.Path() / "Sounds");
  std::vector<u8> file = WriteProtectedFile(reinterpret_cast<const u8*>(body.data()), u32(body.size()),
                                            u32(body.size()), key);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // read.
  std::ofstream(home.Path() / "Sounds" / "Music1.wma", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // Copied into a string because setenv may invalidate the pointer getenv returned. An unset and
  // an empty variable both end up unset afterwards.
  std::string previous = std::getenv("CAPERWICK_DATA") ? std::getenv("CAPERWICK_DATA") : "";
  setenv("CAPERWICK_DATA", home.Path().c_str(), 1);
  ProtectedFileData data;
  EXPECT_FALSE(ReadProtectedFile("Sounds\\Nothing.wma", key, kMessage, &data));
  EXPECT_TRUE(ReadProtectedFile("Sounds\\Music1.wma", key, kMessage, &data));
  // The body is copied out before the release, and a failed read gives an empty string instead of
  // touching a null buffer.
  std::string got = data.buffer ? std::string(reinterpret_cast<const char*>(data.Body()), data.BodyLength()) : "";
  ReleaseProtectedFile(&data);
  if (previous.empty()) unsetenv("CAPERWICK_DATA");
  else setenv("CAPERWICK_DATA", previous.c_str(), 1);
  EXPECT_EQ(got, body);
}

TEST(ProtectedFileKeyTest, KeyComesFromTheUpperCasedBaseName) {
  u8 a[16], b[16], c[16], d[16];
  BuildProtectedFileKey("Music1", 7, a);
  BuildProtectedFileKey("Sounds\\MUSIC1", 7, b);
  BuildProtectedFileKey("Music1", 8, c);
  BuildProtectedFileKey("Music2", 7, d);
  EXPECT_EQ(std::memcmp(a, b, 16), 0) << "case and folders do not matter";
  EXPECT_NE(std::memcmp(a, c, 16), 0);
  EXPECT_NE(std::memcmp(a, d, 16), 0);

  // The fold worked by hand for "Ab\xE9": value = value * (c >> (i mod 4)) + c over signed bytes.
  u32 v = 1000;
  const i32 chars[3] = {'A', 'B', i32(i8(0xE9))};
  // From 1000: 'A' gives 1000 * 65 + 65 = 65065, then 'B' gives 65065 * 33 + 66 = 2147211. 0xE9 is
  // -23 as a signed byte and shifts to -6, so the last step wraps modulo 2^32; an unsigned char
  // would give another seed.
  for (int i = 0; i < 3; ++i) v = v * u32(chars[i] >> (i % 4)) + u32(chars[i]);
  MersenneTwister mt(v);
  u8 expected[16];
  for (int w = 0; w < 4; ++w) {
    u32 word = mt.NextU32();
    // Each generator word goes into the key low byte first, four words filling the 16 bytes.
    for (int k = 0; k < 4; ++k) expected[w * 4 + k] = u8(word >> (8 * k));
  }
  u8 got[16];
  BuildProtectedFileKey("Ab\xE9", 1000, got);
  EXPECT_EQ(std::memcmp(got, expected, 16), 0);
}
}  // namespace
