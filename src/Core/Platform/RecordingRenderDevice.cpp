/*
 * Stands in for a graphics API by writing text. Calls that draw, bind or set state append a line
 * to calls in the order they arrive, and queries about the display and window answer from public
 * fields a test sets beforehand. Textures, render targets and buffers take their names from one
 * running counter, so a number in a line points to one resource of whatever kind. Shaders and
 * declarations belong to the device and live as long as it does. Failures come from the fault
 * flags and fields, and the refused call is still recorded.
 */
#include "Core/Platform/RecordingRenderDevice.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Core/Platform/ImageCodec.h"

namespace {
// The switch has no default, so compilers that check enum switches can point out a layout added
// later without a name here.
const char* LayoutName(VertexLayout layout) {
  switch (layout) {
    case VertexLayout::Textured: return "Textured";
    case VertexLayout::TexturedColoured: return "TexturedColoured";
    case VertexLayout::Coloured: return "Coloured";
  }
  return "?";
}

// The attribute lets the compiler check the arguments against the format string. Text beyond 255
// characters is cut off.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

// "Name 12 34": the lines of the calls made many times a frame, written without the cost of a
// formatted print.
std::string Line(std::string_view name, std::initializer_list<u32> numbers) {
  char text[64];
  char* out = text;
  char* const end = text + sizeof(text);
  const size_t n = std::min(name.size(), sizeof(text) - 1);
  std::memcpy(out, name.data(), n);
  out += n;
  for (u32 v : numbers) {
    // A space and the ten digits of the largest u32 take 11 characters, so with 12 left to_chars
    // cannot run out of room. A number that might not fit is dropped whole, not cut into a wrong
    // value.
    if (end - out < 12) break;
    *out++ = ' ';
    out = std::to_chars(out, end, v).ptr;
  }
  // to_chars writes no terminating zero, so the length comes from the pointers.
  return std::string(text, size_t(out - text));
}
}  // namespace

RecordingRenderDevice::RecordingRenderDevice() = default;
RecordingRenderDevice::~RecordingRenderDevice() = default;

// Matches plain text, not whole words: "BindTexture 1" also counts "BindTexture 12". An empty
// prefix counts every line.
u32 RecordingRenderDevice::Count(const std::string& prefix) const {
  return u32(std::count_if(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
}

bool RecordingRenderDevice::GetDesktopMode(DisplayModeInfo* mode) {
  if (desktopFails) return false;
  *mode = desktop;
  return true;
}

u32 RecordingRenderDevice::GetModeCount() { return u32(modes.size()); }

bool RecordingRenderDevice::GetMode(u32 index, DisplayModeInfo* mode) {
  if (index >= modes.size()) return false;
  *mode = modes[index];
  return true;
}

// Answers the desktop mode even when desktopFails is set or the device is in full screen.
bool RecordingRenderDevice::GetCurrentMode(DisplayModeInfo* mode) {
  *mode = desktop;
  return true;
}

// The size is taken from the member array, because the parameter rect is really a pointer and its
// sizeof would be a pointer's.
void RecordingRenderDevice::GetWindowRect(i32 rect[4]) { std::memcpy(rect, windowRect, sizeof(windowRect)); }

void RecordingRenderDevice::SetWindowRect(const i32 rect[4]) {
  std::memcpy(windowRect, rect, sizeof(windowRect));
  // The played window has no border, so the client size equals the outer size. The drawable size
  // stays as the test set it.
  clientWidth = rect[2];
  clientHeight = rect[3];
  calls.push_back(Format("SetWindowRect %d %d %d %d", rect[0], rect[1], rect[2], rect[3]));
}

void RecordingRenderDevice::GetClientSize(i32* width, i32* height) {
  *width = clientWidth;
  *height = clientHeight;
}

bool RecordingRenderDevice::GetDrawableSize(i32* width, i32* height) {
  *width = drawableWidth;
  *height = drawableHeight;
  return drawableWidth > 0 && drawableHeight > 0;
}

DeviceStatus RecordingRenderDevice::TestCooperativeLevel() {
  // Checked first, so a missing drawable uses up none of the listed statuses. With statuses {Lost,
  // NotReset} and no fault, successive calls give Lost, NotReset, then Ok from there on.
  if (faults.noDrawable) return DeviceStatus::Lost;
  if (m_NextStatus < statuses.size()) return statuses[m_NextStatus++];
  return DeviceStatus::Ok;
}

bool RecordingRenderDevice::Reset(bool full) {
  calls.push_back(Format("Reset %d", full ? 1 : 0));
  // A failed switch leaves fullScreen as it was, as the interface promises, but the attempt is
  // already in calls.
  if (faults.resetFails) return false;
  fullScreen = full;
  return true;
}

void RecordingRenderDevice::Clear(u32 colour, f32 depth) { calls.push_back(Format("Clear %08x %g", colour, depth)); }
bool RecordingRenderDevice::BeginScene() {
  calls.push_back("BeginScene");
  return true;
}
bool RecordingRenderDevice::EndScene() {
  calls.push_back("EndScene");
  return true;
}
bool RecordingRenderDevice::Present() {
  calls.push_back("Present");
  return !faults.presentFails;
}

void RecordingRenderDevice::SetDefaultStates() { calls.push_back("SetDefaultStates"); }
void RecordingRenderDevice::SetCullNone() { calls.push_back("SetCullNone"); }
void RecordingRenderDevice::SetBlendSourceAlpha(bool sourceAlpha) {
  calls.push_back(sourceAlpha ? "Blend SRCALPHA" : "Blend ONE");
}
void RecordingRenderDevice::SetDepthEnabled(bool on) { calls.push_back(on ? "Depth on" : "Depth off"); }

DeviceShader* RecordingRenderDevice::CreateShader(bool vertex, const std::string& name, const std::string& source,
                                                  std::string* error) {
  calls.push_back("CreateShader " + name);
  // Empty source is refused like a listed name. The reason is written only on this path, so error
  // must not be null here.
  if (failingShaders.count(name) || source.empty()) {
    *error = name + ": refused";
    return nullptr;
  }
  auto shader = std::make_unique<DeviceShader>();
  shader->name = name;
  shader->vertex = vertex;
  m_Shaders.push_back(std::move(shader));
  // The vector holds pointers, so the address handed out stays valid when later shaders make it
  // grow. The caller must not delete it.
  return m_Shaders.back().get();
}

// Two non-null programs count as fitting together; error is left untouched and no line is
// recorded.
bool RecordingRenderDevice::PreparePair(DeviceShader* vertex, DeviceShader* pixel, std::string*) {
  return vertex && pixel;
}

DeviceDeclaration* RecordingRenderDevice::CreateDeclaration(VertexLayout layout) {
  auto declaration = std::make_unique<DeviceDeclaration>();
  declaration->layout = layout;
  m_Declarations.push_back(std::move(declaration));
  return m_Declarations.back().get();
}

void RecordingRenderDevice::BindShaders(DeviceShader* vertex, DeviceShader* pixel, DeviceDeclaration* declaration) {
  // A null part is written as "-", so unbinding everything reads "BindShaders - - -".
  calls.push_back("BindShaders " + (vertex ? vertex->name : "-") + " " + (pixel ? pixel->name : "-") + " " +
                  (declaration ? LayoutName(declaration->layout) : "-"));
}

void RecordingRenderDevice::SetVertexConstants(u32 first, const f32* values, u32 count) {
  // A register is 4 floats, 16 bytes, and 16 are kept. Setting 4 registers from 14 copies only 2
  // (32 bytes) to float 56 onward, while the line still says "VertexConstants 14 4". The test on
  // first also keeps 16 - first from wrapping around.
  if (first < 16) std::memcpy(&vertexRegisters[first * 4], values, std::min(count, 16 - first) * 16);
  calls.push_back(Line("VertexConstants", {first, count}));
}

void RecordingRenderDevice::SetPixelConstants(u32 first, const f32* values, u32 count) {
  if (first < 16) std::memcpy(&pixelRegisters[first * 4], values, std::min(count, 16 - first) * 16);
  calls.push_back(Line("PixelConstants", {first, count}));
}

bool RecordingRenderDevice::CreateTexture(DeviceTexture* texture, const void*) {
  // Names start at 1, which leaves 0 to mean not made.
  texture->name = m_NextName++;
  ++texturesAlive;
  calls.push_back(Format("CreateTexture %u %ux%u", texture->name, texture->width, texture->height));
  return true;
}

bool RecordingRenderDevice::CreateRenderTarget(DeviceTexture* texture) {
  texture->name = m_NextName++;
  ++texturesAlive;
  calls.push_back(Format("CreateRenderTarget %u %ux%u", texture->name, texture->width, texture->height));
  return true;
}

void RecordingRenderDevice::DestroyTexture(DeviceTexture* texture) {
  --texturesAlive;
  calls.push_back(Format("DestroyTexture %u", texture->name));
}

bool RecordingRenderDevice::UploadBuffer(PlatformVertexBuffer* buffer, const void*, u32 size) {
  // Only the first upload gives the buffer a name and counts it; later ones keep both and just add
  // a line.
  if (!buffer->name) {
    buffer->name = m_NextName++;
    ++buffersAlive;
  }
  calls.push_back(Line("UploadBuffer", {buffer->name, size}));
  return true;
}

void RecordingRenderDevice::DestroyBuffer(PlatformVertexBuffer* buffer) {
  --buffersAlive;
  calls.push_back(Format("DestroyBuffer %u", buffer->name));
}

void RecordingRenderDevice::BindTexture(DeviceTexture* texture) {
  // Null is written as 0, which no texture made here can have as its name.
  calls.push_back(Line("BindTexture", {texture ? texture->name : 0}));
}

void RecordingRenderDevice::BindStream(PlatformVertexBuffer* buffer, u32 stride) {
  calls.push_back(Line("BindStream", {buffer ? buffer->name : 0, stride}));
}

bool RecordingRenderDevice::DrawTriangleList(u32 triangles) {
  calls.push_back(Line("Draw", {triangles}));
  return true;
}

bool RecordingRenderDevice::SetRenderTarget(DeviceTexture* texture) {
  calls.push_back(Format("SetRenderTarget %u", texture ? texture->name : 0));
  return true;
}

// Nothing is ever drawn, so there are no pixels to give; the image is left as it was.
bool RecordingRenderDevice::ReadPixels(DeviceTexture*, Image*) { return false; }
