// The news download through its node: asked on the first update and only once per run, the body
// widened one unit per byte, and the answers that leave the news unavailable.
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/NewsServerNode.h"
#include "WebTestSupport.h"

namespace {
constexpr const char* kPath = "/CWKNews.php";
constexpr f32 kDt = 1.0f / 64.0f;

class NewsServerTest : public WebServiceTest {
 protected:
  // Frames of the node until its request is answered and let go.
  void RunUntilAnswered() {
    m_Node.Update(kDt);
    ASSERT_EQ(m_Node.GetNewsServer().GetState(), PlatformNewsServer::kStateAsked);
    ASSERT_TRUE(RunFramesUntilAllReleased([this] { m_Node.Update(kDt); }));
  }

  NewsServerNode m_Node;
};

TEST_F(NewsServerTest, TwelveBytesBecomeATwelveCharacterText) {
  m_Server.Serve(kPath, 200, "Hello, news!");
  EXPECT_EQ(m_Node.GetNewsText(), nullptr);
  RunUntilAnswered();
  EXPECT_EQ(m_Node.GetNewsServer().GetState(), PlatformNewsServer::kStateReady);
  ASSERT_NE(m_Node.GetNewsText(), nullptr);
  EXPECT_EQ(std::u16string(m_Node.GetNewsText()), u"Hello, news!");
  EXPECT_EQ(std::u16string(m_Node.GetNewsText()).size(), 12u);
  EXPECT_EQ(m_Server.RequestCount(kPath), 1u);
}

TEST_F(NewsServerTest, BodyIsWidenedByteForByte) {
  struct Case {
    std::string body;
    std::u16string text;
  };
  const Case cases[] = {
      {"caf\xE9 \xA9\xFF", u"caf\u00E9 \u00A9\u00FF"},  // high bytes are the units 0x80..0xFF
      {std::string("ab\0cd", 5), u"ab"},                 // the text ends at a NUL byte
      {"line one\nline two", u"line one\nline two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    NewsServerNode node;
    m_Server.Serve(kPath, 200, c.body);
    node.Update(kDt);
    ASSERT_TRUE(RunFramesUntilAllReleased([&] { node.Update(kDt); }));
    ASSERT_NE(node.GetNewsText(), nullptr);
    EXPECT_EQ(std::u16string(node.GetNewsText()), c.text);
  }
}

TEST_F(NewsServerTest, EmptyOrRefusedAnswerLeavesTheNewsUnavailable) {
  struct Case {
    int status;
    std::string body;
  };
  for (const Case& c : {Case{200, ""}, Case{404, "Not here"}, Case{500, "Oops"}}) {
    SCOPED_TRACE(c.status);
    NewsServerNode node;
    m_Server.Serve(kPath, c.status, c.body);
    node.Update(kDt);
    ASSERT_TRUE(RunFramesUntilAllReleased([&] { node.Update(kDt); }));
    EXPECT_EQ(node.GetNewsServer().GetState(), PlatformNewsServer::kStateAsked);
    EXPECT_EQ(node.GetNewsText(), nullptr);
  }
}

TEST_F(NewsServerTest, NoAnswerAtAllLogsAndLeavesTheNewsAsked) {
  UseHost("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
  LogCapture log;
  RunUntilAnswered();
  EXPECT_TRUE(log.Contains("HTTPRequest Failed!\n"));
  EXPECT_EQ(m_Node.GetNewsServer().GetState(), PlatformNewsServer::kStateAsked);
  EXPECT_EQ(m_Node.GetNewsText(), nullptr);
}

TEST_F(NewsServerTest, NewsIsAskedForOncePerRun) {
  m_Server.Serve(kPath, 200, "First");
  RunUntilAnswered();
  ASSERT_NE(m_Node.GetNewsText(), nullptr);
  m_Server.Serve(kPath, 200, "Second");
  for (int frame = 0; frame < 100; ++frame) {
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
    m_Node.Update(kDt);
  }
  EXPECT_EQ(m_Server.RequestCount(kPath), 1u);
  EXPECT_EQ(PlatformHttp::GetRequestCount(), 0u);
  EXPECT_EQ(std::u16string(m_Node.GetNewsText()), u"First");
}

TEST_F(NewsServerTest, NoHostIsNotAskedAgainAndLogsNoError) {
  UseHost("");
  LogCapture log;
  for (int frame = 0; frame < 20; ++frame) {
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
    m_Node.Update(kDt);
  }
  EXPECT_EQ(m_Node.GetNewsServer().GetState(), PlatformNewsServer::kStateAsked);
  EXPECT_EQ(m_Node.GetNewsText(), nullptr);
  // No service set is the normal case: nothing was sent, so no API error is logged.
  EXPECT_FALSE(log.Contains("shouldn't happen"));
  EXPECT_EQ(m_Server.RequestCount(kPath), 0u);
}

TEST_F(NewsServerTest, DeletingTheNodeLetsGoOfItsRequest) {
  m_Server.Serve(kPath, 200, "Late news");
  NewsServerNode* node = new NewsServerNode();
  ASSERT_NE(node, nullptr);
  node->Update(kDt);
  EXPECT_EQ(PlatformHttp::GetRequestCount(), 1u);
  delete node;
  EXPECT_EQ(PlatformHttp::GetRequestCount(), 0u);
  // Frames after that run no completion for the deleted node.
  for (int frame = 0; frame < 20; ++frame) {
    PlatformHttp::Wait(1);
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
  }
}

TEST_F(NewsServerTest, CreateWebServicesMakesTheNodeAndTheFeatureServer) {
  NewsServerNode* node = nullptr;
  ASSERT_TRUE(CreateWebServices(&node));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(g_NewsServerNode, node);
  ASSERT_NE(g_PlatformFeatureServer, nullptr);
  PlatformFeatureServer* features = g_PlatformFeatureServer;
  EXPECT_EQ(node->Render(0, 0.0f), 0);
  EXPECT_EQ(node->GetNewsServer().GetState(), PlatformNewsServer::kStateNotAsked);
  delete node;
  EXPECT_EQ(g_NewsServerNode, nullptr);
  // The feature server is made once and kept for the run.
  ASSERT_TRUE(CreateWebServices(&node));
  EXPECT_EQ(g_PlatformFeatureServer, features);
  delete node;
}
}  // namespace
