/*
 * Sends one HTTP GET at a time and turns its answer into text. Request drops any earlier request,
 * then hands the new call to m_CallResult, whose callback runs OnRequestCompleted; that takes over
 * the handle and releases it. A failure leaves the state at asked and raises m_Unavailable, so
 * callers need both to tell waiting from failed.
 */
#include "Core/Platform/Services/PlatformNewsServer.h"

#include <vector>

#include "Core/Log.h"

namespace {
constexpr const char* kNewsPath = "/CWKNews.php";
}  // namespace

PlatformNewsServer::~PlatformNewsServer() {
  // The callback captures this, so it must be cancelled before the object goes away.
  m_CallResult.Cancel();
  if (m_Request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(m_Request);
}

void PlatformNewsServer::Request() {
  m_CallResult.Cancel();
  if (m_Request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(m_Request);
  m_Request = kInvalidHTTPRequestHandle;
  m_State = kStateAsked;
  m_Unavailable = false;

  std::string url = WebServiceUrl(kNewsPath);
  HTTPRequestHandle request =
      url.empty() ? kInvalidHTTPRequestHandle : PlatformHttp::CreateHTTPRequest(HTTPMethod::GET, url.c_str());
  HttpCall call = kInvalidHttpCall;
  if (request == kInvalidHTTPRequestHandle || !PlatformHttp::SetHTTPRequestContextValue(request, kContextValue) ||
      !PlatformHttp::SendHTTPRequest(request, &call)) {
    // m_Request is still invalid here, so neither the destructor nor a later Request would release
    // this handle.
    if (request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(request);
    // With no web service set nothing was asked of the HTTP layer: that is the normal case, not
    // an API error, and says nothing.
    if (!url.empty()) LogDebug("HTTP request failed sending? API error, shouldn't happen\n");
    m_Unavailable = true;
    return;
  }
  m_Request = request;
  m_CallResult.Set(call, [this](const HTTPRequestCompleted* result, bool ioFailure) {
    OnRequestCompleted(result, ioFailure);
  });
}

void PlatformNewsServer::OnRequestCompleted(const HTTPRequestCompleted* result, bool ioFailure) {
  const HTTPRequestHandle request = m_Request;
  // Clearing the member first leaves the local copy as the one owner, so the handle is released
  // once, at the end.
  m_Request = kInvalidHTTPRequestHandle;
  u32 size = 0;
  if (ioFailure || !result) {
    LogError("HTTPRequest Failed!\n");
  } else if (result->contextValue == kContextValue && result->statusCode == 200 &&
             PlatformHttp::GetHTTPResponseBodySize(request, &size) && size > 0) {
    std::vector<u8> body(size);
    if (PlatformHttp::GetHTTPResponseBodyData(request, body.data(), size)) {
      // One unit per byte, read as unsigned (0x80..0xFF become U+0080..U+00FF); a NUL byte ends the text.
      std::u16string text;
      text.reserve(size);
      for (u8 byte : body) {
        if (byte == 0) break;
        text.push_back(char16_t(byte));
      }
      m_NewsText = std::move(text);
      m_State = kStateReady;
    }
  }
  // A 404, an empty body or a failed read all arrive here with the state still asked.
  if (m_State != kStateReady) m_Unavailable = true;
  PlatformHttp::ReleaseHTTPRequest(request);
}
