#include "Core/Platform/Services/PlatformFeatureServer.h"

#include <vector>

#include "Core/Log.h"

PlatformFeatureServer* g_PlatformFeatureServer = nullptr;

namespace {
constexpr const char* kFeaturePath = "/FeatureConfig.php";
}  // namespace

PlatformFeatureServer::~PlatformFeatureServer() {
  m_CallResult.Cancel();
  if (m_Request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(m_Request);
}

bool PlatformFeatureServer::RequestConfig() {
  // A request still out is superseded: its answer is no longer wanted.
  m_CallResult.Cancel();
  if (m_Request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(m_Request);
  m_Request = kInvalidHTTPRequestHandle;

  std::string url = WebServiceUrl(kFeaturePath);
  HTTPRequestHandle request =
      url.empty() ? kInvalidHTTPRequestHandle : PlatformHttp::CreateHTTPRequest(HTTPMethod::GET, url.c_str());
  HttpCall call = kInvalidHttpCall;
  if (request == kInvalidHTTPRequestHandle || !PlatformHttp::SetHTTPRequestContextValue(request, kContextValue) ||
      !PlatformHttp::SendHTTPRequest(request, &call)) {
    if (request != kInvalidHTTPRequestHandle) PlatformHttp::ReleaseHTTPRequest(request);
    // With no web service set nothing was asked of the HTTP layer: that is the normal case, not
    // an API error, and says nothing.
    if (!url.empty()) LogDebug("HTTP request failed sending? API error, shouldn't happen\n");
    m_State = kStateFailed;
    return false;
  }
  m_Request = request;
  m_State = kStateRequested;
  m_CallResult.Set(call, [this](const HTTPRequestCompleted* result, bool ioFailure) {
    OnRequestCompleted(result, ioFailure);
  });
  return true;
}

void PlatformFeatureServer::OnRequestCompleted(const HTTPRequestCompleted* result, bool ioFailure) {
  const HTTPRequestHandle request = m_Request;
  m_Request = kInvalidHTTPRequestHandle;
  if (ioFailure || !result) {
    LogError("HTTPRequest Failed!\n");
    m_State = kStateFailed;
  } else if (result->contextValue != kContextValue || result->statusCode != 200) {
    m_State = kStateFailed;
  } else {
    u32 size = 0;
    // An answer of another size is not a configuration: the request has ended all the same, so the
    // state is failed (a state left at 1 would wait for an answer that never comes).
    if (!PlatformHttp::GetHTTPResponseBodySize(request, &size)) {
      LogError("FeatureConfig answer has no readable size\n");
      m_State = kStateFailed;
    } else if (size != kFeatureAnswerSize) {
      LogError("FeatureConfig answer has %u bytes, not %u\n", size, kFeatureAnswerSize);
      m_State = kStateFailed;
    } else {
      std::vector<u8> body(size);
      FeatureConfig config;
      if (!PlatformHttp::GetHTTPResponseBodyData(request, body.data(), size)) {
        m_State = kStateFailed;
      } else {
        u8 key[kFeatureKeySize];
        GetFeatureConfigKey(key);
        if (DecodeFeatureAnswer(body.data(), size, key, &config) == FeatureAnswerResult::Ok) {
          m_Config = config;
          m_State = kStateReady;
        } else {
          LogError("FeatureConfig checksum failed\n");
          m_State = kStateFailed;
        }
      }
    }
  }
  PlatformHttp::ReleaseHTTPRequest(request);
}
