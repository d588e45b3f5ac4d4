// HTTP requests of the online-services stand-in (the news and the feature configuration), over
// libcurl's multi interface. A request is made, given a context value and sent; its completion is
// delivered as a call result inside the frame tick's callback step, on the main thread, on a later
// frame than the send. Poll must run once per frame for transfers to make progress. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "Core/Types.h"

using HTTPRequestHandle = u32;
constexpr HTTPRequestHandle kInvalidHTTPRequestHandle = 0;
// Identifies one sent request's completion, for HttpCallResult.
using HttpCall = u64;
constexpr HttpCall kInvalidHttpCall = 0;

enum class HTTPMethod : u32 { GET = 1 };

// What a completed request reports.
struct HTTPRequestCompleted {
  HTTPRequestHandle request = kInvalidHTTPRequestHandle;
  u64 contextValue = 0;
  // False when no answer came (no connection, time-out, a body over the size limit); the status is then 0.
  bool requestSuccessful = false;
  // The HTTP status of the answer (a 404 is a completed request with status 404).
  u32 statusCode = 0;
  u32 bodySize = 0;
};

class PlatformHttp {
 public:
  // Answers larger than this are cut off and the request fails.
  static constexpr u32 kMaxBodySize = 1u << 20;

  // A new request for an absolute "http://" or "https://" URL; the invalid handle for any other URL.
  [[nodiscard]] static HTTPRequestHandle CreateHTTPRequest(HTTPMethod method, const char* absoluteUrl);
  // The value handed back in the completion; false for an unknown handle.
  static bool SetHTTPRequestContextValue(HTTPRequestHandle request, u64 contextValue);
  // Starts the transfer; *call identifies its completion. False for an unknown or already sent request.
  [[nodiscard]] static bool SendHTTPRequest(HTTPRequestHandle request, HttpCall* call);
  // The size of a completed answer's body; false while the request has no answer.
  static bool GetHTTPResponseBodySize(HTTPRequestHandle request, u32* bodySize);
  // Copies the body of a completed answer; size must equal the body size, else false.
  static bool GetHTTPResponseBodyData(HTTPRequestHandle request, u8* buffer, u32 size);
  // Forgets the request (a transfer still running is stopped and never completes); false when unknown.
  static bool ReleaseHTTPRequest(HTTPRequestHandle request);

  // Moves the running transfers on without blocking and posts the completion of each finished one
  // to PlatformServices::RunCallbacks. Belongs in the frame tick's callback step, before the
  // callbacks run.
  static void Poll();
  // Waits at most timeoutMs for activity on the running transfers (tests; returns at once with none).
  static void Wait(u32 timeoutMs);
  // Requests made and not yet released.
  static u32 GetRequestCount();
  // Stops every transfer and forgets every request (shutdown and tests).
  static void Shutdown();
};

// The absolute URL of a path ("/Name.php") on the web service named by the web_service_host
// setting ("http://" is put in front of a host without a scheme); empty when no host is set.
std::string WebServiceUrl(const char* path);

// The one pending completion a caller waits for. Set registers a handler for a sent request's
// completion (replacing any earlier one); the handler runs once, with ioFailure true when no answer
// came. Destroying or cancelling the slot drops the completion.
class HttpCallResult {
 public:
  using Handler = std::function<void(const HTTPRequestCompleted* result, bool ioFailure)>;

  HttpCallResult() = default;
  ~HttpCallResult();
  HttpCallResult(const HttpCallResult&) = delete;
  HttpCallResult& operator=(const HttpCallResult&) = delete;

  void Set(HttpCall call, Handler handler);
  void Cancel();
  bool IsActive() const { return m_Call != kInvalidHttpCall; }

  // Runs the handler registered for call, if any (the layer's completion step).
  static void Dispatch(HttpCall call, const HTTPRequestCompleted* result, bool ioFailure);

 private:
  HttpCall m_Call = kInvalidHttpCall;
  Handler m_Handler;
};
