// The HTTP layer itself: completions come in the callback step of a later frame, a 404 is a
// completed request with its status, released requests never complete, and only http(s) URLs.
#include <chrono>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "WebTestSupport.h"

namespace {
// What a handler saw, kept for the test to check after the callback step. Until `arrived` is set,
// the other fields hold only their defaults and prove nothing.
struct Completion {
  bool arrived = false;
  bool ioFailure = false;
  HTTPRequestCompleted result;
};

class HttpLayerTest : public WebServiceTest {
 protected:
  // Creates, tags and sends one GET to the test server and hooks `slot` to its completion. The
  // handler keeps the raw `done` pointer, so `done` has to live until the handler has run, or the
  // slot is cancelled, or the request is released. The caller owns the returned handle and
  // releases it.
  HTTPRequestHandle Send(const std::string& path, u64 context, HttpCallResult* slot, Completion* done) {
    std::string url = "http://" + m_Server.Host() + path;
    HTTPRequestHandle request = PlatformHttp::CreateHTTPRequest(HTTPMethod::GET, url.c_str());
    EXPECT_NE(request, kInvalidHTTPRequestHandle);
    EXPECT_TRUE(PlatformHttp::SetHTTPRequestContextValue(request, context));
    HttpCall call = kInvalidHttpCall;
    EXPECT_TRUE(PlatformHttp::SendHTTPRequest(request, &call));
    EXPECT_NE(call, kInvalidHttpCall);
    slot->Set(call, [done](const HTTPRequestCompleted* result, bool ioFailure) {
      done->arrived = true;
      done->ioFailure = ioFailure;
      // A completion may carry no result. `done->result` then keeps its defaults.
      if (result) done->result = *result;
    });
    return request;
  }

  // Polls without running the callbacks until the request has its answer (its completion is then posted).
  static bool PollUntilAnswered(HTTPRequestHandle request) {
    // The size query doubles as the readiness probe: it returns false until the answer is there.
    // The loop has no deadline, and a released handle would keep it spinning, since its size query
    // fails too.
    u32 size = 0;
    while (!PlatformHttp::GetHTTPResponseBodySize(request, &size)) {
      PlatformHttp::Wait(2);
      PlatformHttp::Poll();
    }
    return true;
  }
};

TEST_F(HttpLayerTest, CompletionArrivesInALaterCallbackStep) {
  m_Server.Serve("/a.php", 200, "abc");
  HttpCallResult slot;
  Completion done;
  HTTPRequestHandle request = Send("/a.php", 77, &slot, &done);
  u32 size = 0;
  // Nothing has been polled since the send, so there is no answer to measure yet.
  EXPECT_FALSE(PlatformHttp::GetHTTPResponseBodySize(request, &size));
  EXPECT_FALSE(PlatformHttp::SendHTTPRequest(request, nullptr));  // sent once only

  // Polling alone never runs the handler: the finished transfer waits for the callback step.
  ASSERT_TRUE(PollUntilAnswered(request));
  EXPECT_FALSE(done.arrived);
  EXPECT_TRUE(slot.IsActive());
  PlatformServices::RunCallbacks();
  EXPECT_TRUE(done.arrived);
  EXPECT_FALSE(slot.IsActive());
  EXPECT_FALSE(done.ioFailure);
  EXPECT_TRUE(done.result.requestSuccessful);
  EXPECT_EQ(done.result.request, request);
  EXPECT_EQ(done.result.contextValue, 77u);
  EXPECT_EQ(done.result.statusCode, 200u);
  EXPECT_EQ(done.result.bodySize, 3u);

  std::vector<u8> body(3);
  // A buffer of 2 for a body of 3 is refused rather than filled in part, and the body stays
  // readable: the same call with 3 succeeds.
  EXPECT_FALSE(PlatformHttp::GetHTTPResponseBodyData(request, body.data(), 2));
  ASSERT_TRUE(PlatformHttp::GetHTTPResponseBodyData(request, body.data(), 3));
  EXPECT_EQ(std::string(body.begin(), body.end()), "abc");
  EXPECT_TRUE(PlatformHttp::ReleaseHTTPRequest(request));
  // Release ends the handle for good: a second release and a later size query both return false.
  EXPECT_FALSE(PlatformHttp::ReleaseHTTPRequest(request));
  EXPECT_FALSE(PlatformHttp::GetHTTPResponseBodySize(request, &size));
}

TEST_F(HttpLayerTest, NotFoundIsACompletedRequestWithItsStatus) {
  HttpCallResult slot;
  Completion done;
  HTTPRequestHandle request = Send("/missing.php", 1, &slot, &done);
  ASSERT_TRUE(RunFramesUntil([&] { return done.arrived; }));
  EXPECT_FALSE(done.ioFailure);
  // `requestSuccessful` means that an answer came, not that it was a good one, so callers must
  // check `statusCode` as well.
  EXPECT_TRUE(done.result.requestSuccessful);
  EXPECT_EQ(done.result.statusCode, 404u);
  PlatformHttp::ReleaseHTTPRequest(request);
}

TEST_F(HttpLayerTest, AnswersOtherThanSuccessSayTheirStatus) {
  m_Server.Serve("/broken.php", 500, "oops");
  m_Server.ServeRedirect("/moved.php", 302, "http://elsewhere.invalid/news.php");
  m_Server.Serve("/fine.php", 200, "news");
  struct Case {
    const char* path;
    u32 status;
    const char* line;  // after "HTTP GET <url> "; empty: no line
  };
  // `/missing.php` is never served, which gives the 404. The redirect completes with its own 302,
  // and its target lies in the reserved `.invalid` domain, so it could not be reached anyway.
  const Case cases[] = {
      {"/missing.php", 404, "answered 404\n"},
      {"/broken.php", 500, "answered 500\n"},
      {"/moved.php", 302, "answered 302, a redirect to http://elsewhere.invalid/news.php, which is not followed\n"},
      {"/fine.php", 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    HttpCallResult slot;
    Completion done;
    HTTPRequestHandle request = Send(c.path, 1, &slot, &done);
    ASSERT_TRUE(RunFramesUntil([&] { return done.arrived; }));
    EXPECT_EQ(done.result.statusCode, c.status);
    const std::string url = "http://" + m_Server.Host() + c.path;
    if (*c.line)
      EXPECT_TRUE(log.Contains("ERROR: HTTP GET " + url + " " + c.line)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    else
      EXPECT_FALSE(log.Contains(url));
    PlatformHttp::ReleaseHTTPRequest(request);
  }
}

TEST_F(HttpLayerTest, ReleasedOrCancelledRequestsNeverComplete) {
  m_Server.Serve("/a.php", 200, "abc");
  // The first pass releases the request when its completion is already posted. The second cancels
  // the slot right after the send.
  for (bool release : {true, false}) {
    SCOPED_TRACE(release);
    HttpCallResult slot;
    Completion done;
    HTTPRequestHandle request = Send("/a.php", 1, &slot, &done);
    if (release) {
      // Let the transfer finish and its completion be posted, then let the request go.
      ASSERT_TRUE(PollUntilAnswered(request));
      PlatformHttp::ReleaseHTTPRequest(request);
    } else {
      // Cancelling drops only the handler. The request still exists and is released at the end of
      // the pass.
      slot.Cancel();
    }
    // There is no event to wait for when nothing should happen, so a fixed run of frames gives a
    // stray completion its chance to arrive.
    for (int frame = 0; frame < 50; ++frame) {
      PlatformHttp::Wait(1);
      PlatformHttp::Poll();
      PlatformServices::RunCallbacks();
    }
    EXPECT_FALSE(done.arrived);
    PlatformHttp::ReleaseHTTPRequest(request);
  }
}

TEST_F(HttpLayerTest, AnswerOverTheSizeLimitFails) {
  // One byte over the limit, the smallest body that must fail.
  m_Server.Serve("/big.php", 200, std::vector<u8>(PlatformHttp::kMaxBodySize + 1, 'x'));
  HttpCallResult slot;
  Completion done;
  HTTPRequestHandle request = Send("/big.php", 1, &slot, &done);
  ASSERT_TRUE(RunFramesUntil([&] { return done.arrived; }));
  EXPECT_TRUE(done.ioFailure);
  EXPECT_FALSE(done.result.requestSuccessful);
  // Starts at 1 so that the 0 below must have been written by the call. The query succeeds
  // although the transfer failed: the request is finished, with an empty body.
  u32 size = 1;
  EXPECT_TRUE(PlatformHttp::GetHTTPResponseBodySize(request, &size));
  EXPECT_EQ(size, 0u);
  PlatformHttp::ReleaseHTTPRequest(request);
}

TEST_F(HttpLayerTest, OnlyHttpUrlsMakeRequests) {
  for (const char* url : {"", "http://", "file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/x", "gopher://x"})
    EXPECT_EQ(PlatformHttp::CreateHTTPRequest(HTTPMethod::GET, url), kInvalidHTTPRequestHandle) << url;
  EXPECT_EQ(PlatformHttp::CreateHTTPRequest(HTTPMethod::GET, nullptr), kInvalidHTTPRequestHandle);
  // A refused URL leaves no request behind.
  EXPECT_EQ(PlatformHttp::GetRequestCount(), 0u);
  EXPECT_FALSE(PlatformHttp::SetHTTPRequestContextValue(12345, 1));
  EXPECT_FALSE(PlatformHttp::SendHTTPRequest(12345, nullptr));
}

TEST_F(HttpLayerTest, WebServiceUrlFromTheHostSetting) {
  struct Case {
    std::string host;
    std::string url;
  };
  const Case cases[] = {
      {"", ""},
      {"news.example.org", "http://news.example.org/CWKNews.php"},
      {"127.0.0.1:8080/", "http://127.0.0.1:8080/CWKNews.php"},
      {"https://service.example.org", "https://service.example.org/CWKNews.php"},
  };
  for (const Case& c : cases) {
    UseHost(c.host);
    EXPECT_EQ(WebServiceUrl("/CWKNews.php"), c.url) << c.host;
  }
}
}  // namespace
