// The feature configuration download against a local server: the ready record and its readers,
// the answers that are ignored or refused, and the request that cannot be sent.
#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "WebTestSupport.h"

namespace {
// Both the served answer and the request count are looked up under this path, so it must stay
// equal to the one the service asks for.
constexpr const char* kPath = "/FeatureConfig.php";

// Each test sets the answer with m_Server.Serve first, then lets RequestAndWait fetch it, and last
// looks at the state, the record and the log.
class FeatureServerTest : public WebServiceTest {
 protected:
  // Sends the request and runs frames until its completion has let the request go.
  void RequestAndWait() {
    // State and record are checked before the first frame runs, while the completion cannot have
    // come yet. So every test that goes through here also proves that a request in flight shows no
    // record, whatever the request before it left. An ASSERT that fails leaves only this helper,
    // not the test that called it.
    ASSERT_TRUE(m_Features.RequestConfig());
    EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateRequested);
    EXPECT_EQ(m_Features.GetConfig(), nullptr);
    ASSERT_TRUE(RunFramesUntilAllReleased());
  }

  // New for each test, but shared by the passes of a loop inside one: there each request starts
  // from the state the last pass ended in.
  PlatformFeatureServer m_Features;
};

TEST_F(FeatureServerTest, ValidAnswerBecomesReadyWithEveryReader) {
  FeatureConfig sent = SampleFeatureConfig(3);
  // A negative value, set before the answer is built so that the digest covers it; it must come
  // back with its sign.
  sent.entries[kFeatureEntryArena].rewardHead = -1;
  m_Server.Serve(kPath, 200, BuildFeatureAnswer(sent));
  RequestAndWait();

  ASSERT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateReady);
  ASSERT_NE(m_Features.GetConfig(), nullptr);
  EXPECT_EQ(m_Server.RequestCount(kPath), 1u);

  // Pointers to the readers, so that one loop can check all three entries. The rows must keep the
  // order of the entries in the record: row e is compared with sent.entries[e].
  struct Readers {
    u64 (PlatformFeatureServer::*id)() const;
    const char16_t* (PlatformFeatureServer::*title)() const;
    const char16_t* (PlatformFeatureServer::*text)() const;
  };
  const Readers readers[3] = {
      {&PlatformFeatureServer::GetSoloPlaylistId, &PlatformFeatureServer::GetSoloTitle,
       &PlatformFeatureServer::GetSoloText},
      {&PlatformFeatureServer::GetCoopPlaylistId, &PlatformFeatureServer::GetCoopTitle,
       &PlatformFeatureServer::GetCoopText},
      {&PlatformFeatureServer::GetArenaPlaylistId, &PlatformFeatureServer::GetArenaTitle,
       &PlatformFeatureServer::GetArenaText},
  };
  const FeatureConfig& got = *m_Features.GetConfig();
  for (u32 e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    const FeatureConfigEntry& want = sent.entries[e];
    EXPECT_EQ((m_Features.*readers[e].id)(), want.publishedFileId);
    // Made into strings because comparing the bare pointers would compare addresses. The copy
    // stops at the terminating zero, so units behind it are not compared.
    EXPECT_EQ(std::u16string((m_Features.*readers[e].title)()), std::u16string(want.title));
    EXPECT_EQ(std::u16string((m_Features.*readers[e].text)()), std::u16string(want.text));
    EXPECT_EQ(got.entries[e].rewardHead, want.rewardHead);
    EXPECT_EQ(std::u16string(got.entries[e].unlockLine1), std::u16string(want.unlockLine1));
    EXPECT_EQ(std::u16string(got.entries[e].unlockLine2), std::u16string(want.unlockLine2));
    // No reader gives out these bytes, nor the unread ones at the record's end; comparing them
    // shows that the whole record arrives in its place, not only the fields in use.
    EXPECT_EQ(0, std::memcmp(got.entries[e].unused, want.unused, 8));
  }
  EXPECT_EQ(got.entries[kFeatureEntryArena].rewardHead, -1);
  EXPECT_EQ(0, std::memcmp(got.unread, sent.unread, sizeof sent.unread));
}

// The bytes are overwritten after the answer is built. The digest does not cover them, so the
// answer is still taken.
TEST_F(FeatureServerTest, TheThreeLeadingBytesAreNotRead) {
  std::vector<u8> answer = BuildFeatureAnswer(SampleFeatureConfig(1));
  answer[0] = 0, answer[1] = 0xFF, answer[2] = 0x42;
  m_Server.Serve(kPath, 200, answer);
  RequestAndWait();
  EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateReady);
}

// An answer of another size ends the request like any refused answer: the state is failed, not left
// waiting for an answer that will never come.
TEST_F(FeatureServerTest, AnswerOfAnotherSizeFails) {
  const std::vector<u8> valid = BuildFeatureAnswer(SampleFeatureConfig(1));
  std::vector<u8> longer = valid;
  longer.push_back(0);
  // Sizes 0, 2402, 2404 and 2402 again. The last one lacks its first byte, not its last, so
  // everything in it is shifted by one; the size alone must refuse it, before any checksum is
  // tried.
  const std::vector<std::vector<u8>> answers = {
      {}, std::vector<u8>(valid.begin(), valid.end() - 1), longer, std::vector<u8>(valid.begin() + 1, valid.end())};
  for (const std::vector<u8>& answer : answers) {
    SCOPED_TRACE(answer.size());
    // A new capture for each pass, so that a line logged for an earlier answer cannot satisfy this
    // one's check.
    LogCapture log;
    m_Server.Serve(kPath, 200, answer);
    RequestAndWait();
    EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
    EXPECT_EQ(m_Features.GetConfig(), nullptr);
    EXPECT_TRUE(log.Contains("FeatureConfig answer has " + std::to_string(answer.size()) + " bytes, not 2403\n"));
    EXPECT_FALSE(log.Contains("FeatureConfig checksum failed"));
  }
}

TEST_F(FeatureServerTest, DigestMismatchLogsAndNeverBecomesReady) {
  const std::vector<u8> valid = BuildFeatureAnswer(SampleFeatureConfig(5));
  // One changed byte in each region of the enciphered part: the digest, the first and last entry
  // and the trailing bytes (a changed cipher byte garbles its whole 8-byte block).
  for (u32 at : {3u + 4u, 3u + 30u, 3u + 24u + 1100u, 3u + 2399u}) {
    SCOPED_TRACE(at);
    std::vector<u8> answer = valid;
    // Flipping a bit changes the byte whatever it held; writing a fixed value could leave it as it
    // was. The offsets come to 7, 33, 1127 and 2402, the last being the final byte of the 2403.
    answer[at] ^= 0x01;
    LogCapture log;
    m_Server.Serve(kPath, 200, answer);
    RequestAndWait();
    EXPECT_TRUE(log.Contains("FeatureConfig checksum failed\n"));
    EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
    EXPECT_EQ(m_Features.GetConfig(), nullptr);
    EXPECT_EQ(m_Features.GetSoloTitle(), nullptr);
  }
}

TEST_F(FeatureServerTest, AnswerUnderAnotherKeyFailsTheChecksum) {
  const std::string otherKey = "feature_config_key = " + std::string(56, '7') + "\n";
  // The order matters: the answer is built while the other key is set, and the second UseHost
  // drops that key before the request. Built after it, the answer would be under the key the
  // service uses and would pass.
  UseHost(m_Server.Host(), otherKey);
  m_Server.Serve(kPath, 200, BuildFeatureAnswer(SampleFeatureConfig(2)));
  UseHost(m_Server.Host());
  LogCapture log;
  RequestAndWait();
  EXPECT_TRUE(log.Contains("FeatureConfig checksum failed\n"));
  EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
}

TEST_F(FeatureServerTest, KeyComesFromTheSetting) {
  struct Case {
    std::string line;
    bool logsBadKey;
  };
  // A good key is 56 hex digits, 28 bytes, in either case of letter. A bad one is logged and
  // replaced, for the building of the answer as well as for the reading, so all three cases end
  // ready and only the log tells them apart.
  const Case cases[] = {
      {"feature_config_key = 00112233445566778899AABBCCDDEEFF00112233445566778899aabb\n", false},
      {"feature_config_key = 0011\n", true},                 // too short: the built-in key
      {"feature_config_key = " + std::string(56, 'g') + "\n", true},  // not hex: the built-in key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseHost(m_Server.Host(), c.line);
    LogCapture log;
    m_Server.Serve(kPath, 200, BuildFeatureAnswer(SampleFeatureConfig(4)));
    RequestAndWait();
    EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateReady);
    EXPECT_EQ(log.Contains("feature_config_key"), c.logsBadKey);
  }
}

TEST_F(FeatureServerTest, StatusOtherThan200Fails) {
  const std::vector<u8> valid = BuildFeatureAnswer(SampleFeatureConfig(1));
  for (int status : {404, 500, 204}) {
    SCOPED_TRACE(status);
    // 404 and 500 carry a valid body, so nothing but the status can refuse them. 204 has no body
    // by the HTTP standard, and it fails although it is a success code.
    m_Server.Serve(kPath, status, status == 204 ? std::vector<u8>{} : valid);
    RequestAndWait();
    EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
    EXPECT_EQ(m_Features.GetConfig(), nullptr);
  }
}

TEST_F(FeatureServerTest, NoHostSetFailsWithoutSending) {
  UseHost("");
  LogCapture log;
  // Called directly, since RequestAndWait expects the request to be sent. The failure is known at
  // once, with no completion to wait for.
  EXPECT_FALSE(m_Features.RequestConfig());
  EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
  // No service set is the normal case: no request was tried, so no API error is logged.
  EXPECT_FALSE(log.Contains("shouldn't happen"));
  EXPECT_EQ(PlatformHttp::GetRequestCount(), 0u);
  // No answer arrives later either.
  for (int i = 0; i < 10; ++i) {
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
  }
  EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
  EXPECT_EQ(m_Server.RequestCount(kPath), 0u);
}

TEST_F(FeatureServerTest, NoAnswerAtAllFails) {
  // Nothing listens on this port. Unlike the case with no host, the request does go out, and the
  // failure comes later, with the completion.
  UseHost("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
  LogCapture log;
  RequestAndWait();
  EXPECT_TRUE(log.Contains("HTTPRequest Failed!\n"));
  EXPECT_EQ(m_Features.GetState(), PlatformFeatureServer::kStateFailed);
}

TEST_F(FeatureServerTest, AskingAgainHidesTheRecordUntilTheNewAnswer) {
  m_Server.Serve(kPath, 200, BuildFeatureAnswer(SampleFeatureConfig(1)));
  RequestAndWait();
  ASSERT_TRUE(m_Features.IsReady());
  const u64 firstId = m_Features.GetSoloPlaylistId();

  const FeatureConfig second = SampleFeatureConfig(2);
  m_Server.Serve(kPath, 200, BuildFeatureAnswer(second));
  RequestAndWait();  // checks that the record is hidden while the request is out
  ASSERT_TRUE(m_Features.IsReady());
  // Shows first that the two samples differ in this id; without that, the next check could pass on
  // the old record.
  EXPECT_NE(m_Features.GetSoloPlaylistId(), firstId);
  EXPECT_EQ(m_Features.GetSoloPlaylistId(), second.entries[kFeatureEntrySolo].publishedFileId);
  EXPECT_EQ(m_Server.RequestCount(kPath), 2u);
}

TEST_F(FeatureServerTest, TextsFilledToTheLastUnitEndWithinTheirField) {
  // Each string is as long as its field and leaves no room for a terminating zero. It must come
  // back one unit shorter, 64 as 63 and 62 as 61, or a reader would run on into the next field.
  FeatureConfig sent = SampleFeatureConfig(1);
  for (FeatureConfigEntry& e : sent.entries) {
    SetText(e.title, 64, std::u16string(64, u'T'));
    SetText(e.text, 64, std::u16string(64, u'X'));
    SetText(e.unlockLine1, 64, std::u16string(64, u'A'));
    SetText(e.unlockLine2, 62, std::u16string(62, u'B'));
  }
  m_Server.Serve(kPath, 200, BuildFeatureAnswer(sent));
  RequestAndWait();
  ASSERT_TRUE(m_Features.IsReady());
  const FeatureConfig& got = *m_Features.GetConfig();
  EXPECT_EQ(std::u16string(m_Features.GetSoloTitle()), std::u16string(63, u'T'));
  EXPECT_EQ(std::u16string(m_Features.GetArenaText()), std::u16string(63, u'X'));
  EXPECT_EQ(std::u16string(got.entries[2].unlockLine1), std::u16string(63, u'A'));
  EXPECT_EQ(std::u16string(got.entries[2].unlockLine2), std::u16string(61, u'B'));
}

// Needs no server: the two decoding steps are called directly. The record's 2376 bytes are what
// remains of the 2403 after the 3 leading bytes and the 24 of the digest.
TEST(FeatureConfigRecord, ReaderTakesOnlyTheExactSizes) {
  const std::vector<u8> record = WriteFeatureRecord(SampleFeatureConfig(1));
  FeatureConfig out{};
  EXPECT_TRUE(ReadFeatureConfigRecord(record.data(), 2376, &out));
  EXPECT_FALSE(ReadFeatureConfigRecord(record.data(), 2375, &out));
  EXPECT_FALSE(ReadFeatureConfigRecord(nullptr, 2376, &out));
  u8 key[kFeatureKeySize] = {};
  std::vector<u8> answer(2403, 0);
  // The buffer holds 2403 bytes throughout, so only the size passed decides. With the full size
  // the same bytes get past that check and fail at the checksum instead.
  for (u32 size : {0u, 2402u}) EXPECT_EQ(DecodeFeatureAnswer(answer.data(), size, key, &out), FeatureAnswerResult::WrongSize);
  EXPECT_EQ(DecodeFeatureAnswer(answer.data(), 2403, key, &out), FeatureAnswerResult::ChecksumFailed);
}
}  // namespace
