/*
 * Runs HTTP GET requests over one libcurl multi handle without blocking the caller. A request
 * lives in g_Requests from creation to release. Sending hands it to libcurl, Poll drives the
 * transfers, and Finish turns an ended one into a posted callback, which finds the waiting
 * HttpCallResult by its call number. The body stays with the request, so a handler reads it before
 * releasing the handle. All of this state is file-wide and without a lock.
 */
#include "Core/Platform/Services/PlatformHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"

namespace {
// A server that does not answer fails the request instead of holding it for ever.
constexpr long kConnectTimeoutMs = 10000;
// This limit covers the whole transfer, connecting included.
constexpr long kTransferTimeoutMs = 30000;

// libcurl keeps raw pointers to a sent request (write data, error buffer, private data), so its
// address must not change; the map therefore holds it by unique_ptr.
struct Request {
  HTTPRequestHandle handle = kInvalidHTTPRequestHandle;
  std::string url;
  u64 contextValue = 0;
  CURL* easy = nullptr;
  HttpCall call = kInvalidHttpCall;
  // Never goes back to false: one handle is sent at most once.
  bool sent = false;
  bool completed = false;
  bool tooLarge = false;
  std::vector<u8> body;
  char error[CURL_ERROR_SIZE] = {};
};

CURLM* g_Multi = nullptr;
// Shutdown leaves this set and drops only g_Multi, so a later send makes a new multi handle
// without a second global initialisation.
bool g_CurlReady = false;
std::map<HTTPRequestHandle, std::unique_ptr<Request>> g_Requests;
HTTPRequestHandle g_NextHandle = 1;
HttpCall g_NextCall = 1;
// The pointers do not own their slots. Cancel, which the slot's destructor also calls, removes the
// entry, so none outlives its slot.
std::unordered_map<HttpCall, HttpCallResult*> g_CallResults;

bool EnsureCurl() {
  if (!g_CurlReady) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      LogError("HTTP: libcurl failed to initialise\n");
      return false;
    }
    g_CurlReady = true;
  }
  if (!g_Multi) g_Multi = curl_multi_init();
  return g_Multi != nullptr;
}

Request* Find(HTTPRequestHandle handle) {
  auto it = g_Requests.find(handle);
  return it == g_Requests.end() ? nullptr : it->second.get();
}

// libcurl may call this many times for one body; returning any count other than the bytes offered
// aborts the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  Request* request = static_cast<Request*>(user);
  size_t bytes = size * count;
  // The body never exceeds the limit, so the subtraction cannot wrap. With 1048000 of 1048576
  // bytes held, a chunk of 576 still fits and one of 577 fails.
  if (bytes > PlatformHttp::kMaxBodySize - request->body.size()) {
    request->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  request->body.insert(request->body.end(), data, data + bytes);
  return bytes;
}

void StopTransfer(Request* request) {
  if (!request->easy) return;
  // An easy handle has to leave the multi handle before it is cleaned up.
  if (g_Multi) curl_multi_remove_handle(g_Multi, request->easy);
  curl_easy_cleanup(request->easy);
  request->easy = nullptr;
}

bool IsHttpUrl(const char* url) {
  if (!url) return false;
  std::string text(url);
  return (text.rfind("http://", 0) == 0 && text.size() > 7) || (text.rfind("https://", 0) == 0 && text.size() > 8);
}

// A finished transfer: keeps the answer and posts its completion for the next callback step.
void Finish(Request* request, CURLcode code) {
  HTTPRequestCompleted result;
  result.request = request->handle;
  result.contextValue = request->contextValue;
  long status = 0;
  if (code == CURLE_OK) curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
  // An answer other than success completes the request all the same; its caller sees only the
  // status, so the status is said here. Redirects are not followed.
  if (code == CURLE_OK && (status < 200 || status > 299)) {
    char* location = nullptr;
    if (status >= 300 && status <= 399) curl_easy_getinfo(request->easy, CURLINFO_REDIRECT_URL, &location);
    if (location && *location)
      LogError("HTTP GET %s answered %ld, a redirect to %s, which is not followed\n", request->url.c_str(), status,
               location);
    else
      LogError("HTTP GET %s answered %ld\n", request->url.c_str(), status);
  }
  // The status and the redirect address belong to the easy handle, so both are used before it is
  // freed here.
  StopTransfer(request);
  request->completed = true;
  // A 404 takes this branch too: only a transfer without any status counts as an I/O failure.
  if (code == CURLE_OK && status > 0) {
    result.requestSuccessful = true;
    result.statusCode = static_cast<u32>(status);
    result.bodySize = static_cast<u32>(request->body.size());
  } else {
    const char* reason = request->tooLarge ? "the answer is too large" : (request->error[0] ? request->error : curl_easy_strerror(code));
    LogDebug("HTTP GET %s failed: %s\n", request->url.c_str(), reason);
    // Drops a partial body, so a failed request reports size 0.
    request->body.clear();
  }
  const bool ioFailure = !result.requestSuccessful;
  const HttpCall call = request->call;
  const HTTPRequestHandle handle = request->handle;
  // The callback holds copies because the request may be released before it runs. The handler's
  // result pointer refers to such a copy and is good only during the call.
  PlatformServices::PostCallback([call, handle, result, ioFailure]() {
    // A request released before its completion ran takes its completion with it.
    if (Find(handle)) HttpCallResult::Dispatch(call, &result, ioFailure);
  });
}
}  // namespace

HTTPRequestHandle PlatformHttp::CreateHTTPRequest(HTTPMethod method, const char* absoluteUrl) {
  if (method != HTTPMethod::GET || !IsHttpUrl(absoluteUrl)) return kInvalidHTTPRequestHandle;
  auto request = std::make_unique<Request>();
  request->handle = g_NextHandle++;
  // After 4294967295 the counter wraps to 0, the invalid handle, and is moved on to 1.
  if (g_NextHandle == kInvalidHTTPRequestHandle) g_NextHandle = 1;
  request->url = absoluteUrl;
  HTTPRequestHandle handle = request->handle;
  g_Requests[handle] = std::move(request);
  return handle;
}

bool PlatformHttp::SetHTTPRequestContextValue(HTTPRequestHandle handle, u64 contextValue) {
  Request* request = Find(handle);
  if (!request) return false;
  request->contextValue = contextValue;
  return true;
}

// On failure the request stays registered, so the caller still has to release it.
bool PlatformHttp::SendHTTPRequest(HTTPRequestHandle handle, HttpCall* call) {
  Request* request = Find(handle);
  if (!request || request->sent || !EnsureCurl()) return false;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
  // Refuses a body whose announced length is over the limit; WriteBody catches those that announce
  // none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodySize));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Caperwick");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error);
  // Lets Poll get from a finished easy handle back to its request.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request);
  if (curl_multi_add_handle(g_Multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    return false;
  }
  request->easy = easy;
  request->sent = true;
  request->call = g_NextCall++;
  if (call) *call = request->call;
  return true;
}

bool PlatformHttp::GetHTTPResponseBodySize(HTTPRequestHandle handle, u32* bodySize) {
  Request* request = Find(handle);
  if (!request || !request->completed || !bodySize) return false;
  *bodySize = static_cast<u32>(request->body.size());
  return true;
}

bool PlatformHttp::GetHTTPResponseBodyData(HTTPRequestHandle handle, u8* buffer, u32 size) {
  Request* request = Find(handle);
  // The exact size match keeps the copy below from overrunning the buffer.
  if (!request || !request->completed || size != request->body.size() || (size > 0 && !buffer)) return false;
  std::copy(request->body.begin(), request->body.end(), buffer);
  return true;
}

bool PlatformHttp::ReleaseHTTPRequest(HTTPRequestHandle handle) {
  auto it = g_Requests.find(handle);
  if (it == g_Requests.end()) return false;
  // The transfer stops before the request is erased, as libcurl still points into it.
  StopTransfer(it->second.get());
  g_Requests.erase(it);
  return true;
}

void PlatformHttp::Poll() {
  if (!g_Multi) return;
  int running = 0;
  curl_multi_perform(g_Multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(g_Multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Request* request = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
    // Finish removes the easy handle, which ends the life of the message, so the result is passed
    // by value and the message is not read again.
    if (request) Finish(request, message->data.result);
  }
}

void PlatformHttp::Wait(u32 timeoutMs) {
  if (!g_Multi) return;
  curl_multi_poll(g_Multi, nullptr, 0, static_cast<int>(timeoutMs), nullptr);
}

u32 PlatformHttp::GetRequestCount() { return static_cast<u32>(g_Requests.size()); }

void PlatformHttp::Shutdown() {
  // Easy handles go before the multi handle they are attached to. Completions already posted then
  // find no request and do nothing.
  for (auto& [handle, request] : g_Requests) StopTransfer(request.get());
  g_Requests.clear();
  if (g_Multi) curl_multi_cleanup(g_Multi);
  g_Multi = nullptr;
}

std::string WebServiceUrl(const char* path) {
  // A host that cannot be one is logged once by the check, and then counts as none.
  const std::string host = GetSettingWebAddress(kSettingWebServiceHost, true, true);
  if (host.empty()) {
    LogDebug("No web service host is set (setting %s)\n", kSettingWebServiceHost.key);
    return {};
  }
  // The path is appended as it is, so it must bring its own leading slash.
  return host + (path ? path : "");
}

HttpCallResult::~HttpCallResult() { Cancel(); }

void HttpCallResult::Set(HttpCall call, Handler handler) {
  Cancel();
  if (call == kInvalidHttpCall) return;
  m_Call = call;
  m_Handler = std::move(handler);
  g_CallResults[call] = this;
}

void HttpCallResult::Cancel() {
  if (m_Call != kInvalidHttpCall) g_CallResults.erase(m_Call);
  m_Call = kInvalidHttpCall;
  m_Handler = nullptr;
}

void HttpCallResult::Dispatch(HttpCall call, const HTTPRequestCompleted* result, bool ioFailure) {
  auto it = g_CallResults.find(call);
  if (it == g_CallResults.end()) return;
  HttpCallResult* slot = it->second;
  // The handler is moved out and the slot cancelled before the call, so the handler runs once and
  // may call Set on the same slot or destroy it.
  Handler handler = std::move(slot->m_Handler);
  slot->Cancel();
  if (handler) handler(result, ioFailure);
}
