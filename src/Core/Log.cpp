#include "Core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Core/Types.h"

namespace {
// Each call formats on its own stack (no shared buffer), and the output step holds this lock, so the
// lines of threads that log at the same moment stay apart.
std::mutex g_OutputLock;
std::function<void(const std::string&)> g_Sink;

void Emit(const char* prefix, const char* format, va_list args) {
  char buffer[kLogBufferSize];
  std::memcpy(buffer, prefix, kLogPrefixLength);
  // From byte 7 on: at most 1015 characters and the NUL; longer text is cut.
  std::vsnprintf(buffer + kLogPrefixLength, kLogBufferSize - kLogPrefixLength - 1, format, args);
  DebugOutput(buffer);
}

// Writes the finished line: standard error, and the sink when one is set.
void Output(const char* text, size_t length) {
  std::lock_guard<std::mutex> lock(g_OutputLock);
  std::fwrite(text, 1, length, stderr);
  std::fflush(stderr);
  if (g_Sink) g_Sink(std::string(text, length));
}

// ---- the UTF-16 formatter behind LogDebugW -------------------------------------------------------

// Collects UTF-16 units into a fixed buffer, dropping what does not fit.
struct WideOut {
  char16_t* at;
  char16_t* end;  // one past the last unit that may hold text (a NUL always fits after it)
  void Put(char16_t c) {
    if (at < end) *at++ = c;
  }
  void PutNarrow(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(char16_t(static_cast<unsigned char>(s[i])));
  }
  void Pad(int count, char16_t c) {
    for (int i = 0; i < count; ++i) Put(c);
  }
};

size_t WideLength(const char16_t* s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

// wprintf-style formatting with the program's meanings: %s, %ls and %S... take char16_t strings
// (%hs an 8-bit one), %c a UTF-16 unit (%hc a byte); numbers as printf formats them.
void FormatWide(WideOut& out, const char16_t* format, va_list* args) {
  for (const char16_t* f = format; *f; ++f) {
    if (*f != u'%') {
      out.Put(*f);
      continue;
    }
    const char16_t* start = f;
    ++f;
    if (*f == u'%') {
      out.Put(u'%');
      continue;
    }
    char desc[32];
    size_t sl = 0;
    desc[sl++] = '%';
    bool leftAlign = false;
    while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
      if (*f == u'-') leftAlign = true;
      if (sl < 8) desc[sl++] = char(*f);
      ++f;
    }
    int width = -1;
    if (*f == u'*') {
      width = va_arg(*args, int);
      if (width < 0) {
        leftAlign = true;
        width = -width;
      }
      ++f;
    } else if (*f >= u'0' && *f <= u'9') {
      width = 0;
      while (*f >= u'0' && *f <= u'9') width = width * 10 + (*f++ - u'0');
    }
    if (width > 1000) width = 1000;
    int precision = -1;
    if (*f == u'.') {
      ++f;
      precision = 0;
      if (*f == u'*') {
        precision = va_arg(*args, int);
        ++f;
      } else {
        while (*f >= u'0' && *f <= u'9') precision = precision * 10 + (*f++ - u'0');
      }
      if (precision > 1000) precision = 1000;
    }
    // Length modifiers.
    int longs = 0;
    bool shortForm = false, sizeT = false, intMax = false, ptrDiff = false, longDouble = false;
    for (;;) {
      if (*f == u'l') ++longs;
      else if (*f == u'h') shortForm = true;
      else if (*f == u'z') sizeT = true;
      else if (*f == u'j') intMax = true;
      else if (*f == u't') ptrDiff = true;
      else if (*f == u'L') longDouble = true;
      else if (*f == u'I' && f[1] == u'6' && f[2] == u'4') {
        longs = 2;
        f += 2;
      } else break;
      ++f;
    }
    char16_t conv = *f;
    if (conv == 0) {
      // A format that ends inside a conversion: show what is there.
      for (const char16_t* p = start; *p; ++p) out.Put(*p);
      return;
    }
    if (width >= 0 && sl + 8 < sizeof desc) sl += size_t(std::snprintf(desc + sl, sizeof desc - sl, "%d", width));
    if (precision >= 0 && sl + 8 < sizeof desc)
      sl += size_t(std::snprintf(desc + sl, sizeof desc - sl, ".%d", precision));
    char number[1100];
    int n = 0;
    switch (conv) {
      case u's':
      case u'S': {
        size_t limit = precision >= 0 ? size_t(precision) : size_t(-1);
        size_t len;
        const char16_t* wide = nullptr;
        const char* narrow = nullptr;
        if (shortForm) {
          narrow = va_arg(*args, const char*);
          if (!narrow) narrow = "(null)";
          len = strnlen(narrow, limit);
        } else {
          wide = va_arg(*args, const char16_t*);
          if (!wide) wide = u"(null)";
          len = WideLength(wide, limit);
        }
        int pad = width > int(len) ? width - int(len) : 0;
        if (!leftAlign) out.Pad(pad, u' ');
        if (wide) for (size_t i = 0; i < len; ++i) out.Put(wide[i]);
        else out.PutNarrow(narrow, len);
        if (leftAlign) out.Pad(pad, u' ');
        continue;
      }
      case u'c':
      case u'C': {
        char16_t c = char16_t(va_arg(*args, int));
        if (shortForm) c = char16_t(static_cast<unsigned char>(c));
        int pad = width > 1 ? width - 1 : 0;
        if (!leftAlign) out.Pad(pad, u' ');
        out.Put(c);
        if (leftAlign) out.Pad(pad, u' ');
        continue;
      }
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        bool isSigned = conv == u'd' || conv == u'i';
        desc[sl++] = 'j';
        desc[sl++] = isSigned ? 'd' : char(conv);
        desc[sl] = 0;
        if (isSigned) {
          intmax_t v;
          if (intMax) v = va_arg(*args, intmax_t);
          else if (sizeT || ptrDiff) v = intmax_t(va_arg(*args, ptrdiff_t));
          else if (longs >= 2) v = va_arg(*args, long long);
          else if (longs == 1) v = va_arg(*args, long);
          else v = va_arg(*args, int);
          if (shortForm && longs == 0) v = short(v);
          n = std::snprintf(number, sizeof number, desc, v);
        } else {
          uintmax_t v;
          if (intMax) v = va_arg(*args, uintmax_t);
          else if (sizeT || ptrDiff) v = uintmax_t(va_arg(*args, size_t));
          else if (longs >= 2) v = va_arg(*args, unsigned long long);
          else if (longs == 1) v = va_arg(*args, unsigned long);
          else v = va_arg(*args, unsigned int);
          if (shortForm && longs == 0) v = static_cast<unsigned short>(v);
          n = std::snprintf(number, sizeof number, desc, v);
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        if (longDouble) {
          desc[sl++] = 'L';
          desc[sl++] = char(conv);
          desc[sl] = 0;
          n = std::snprintf(number, sizeof number, desc, va_arg(*args, long double));
        } else {
          desc[sl++] = char(conv);
          desc[sl] = 0;
          n = std::snprintf(number, sizeof number, desc, va_arg(*args, double));
        }
        break;
      }
      case u'p': {
        desc[sl++] = 'p';
        desc[sl] = 0;
        n = std::snprintf(number, sizeof number, desc, va_arg(*args, void*));
        break;
      }
      case u'n':
        (void)va_arg(*args, void*);  // writes nothing
        continue;
      default:
        // Unknown conversion: shown as written.
        for (const char16_t* p = start; p <= f; ++p) out.Put(*p);
        continue;
    }
    if (n > 0) out.PutNarrow(number, size_t(n) < sizeof number ? size_t(n) : sizeof number - 1);
  }
}

// UTF-16 to UTF-8 for the byte stream of standard error; an unpaired surrogate becomes U+FFFD.
size_t ToUtf8(const char16_t* s, char* out, size_t room) {
  size_t o = 0;
  auto put = [&](unsigned char c) {
    if (o < room) out[o++] = char(c);
  };
  for (size_t i = 0; s[i]; ++i) {
    u32 c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      put(u8(c));
    } else if (c < 0x800) {
      put(u8(0xC0 | (c >> 6)));
      put(u8(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      put(u8(0xE0 | (c >> 12)));
      put(u8(0x80 | ((c >> 6) & 0x3F)));
      put(u8(0x80 | (c & 0x3F)));
    } else {
      put(u8(0xF0 | (c >> 18)));
      put(u8(0x80 | ((c >> 12) & 0x3F)));
      put(u8(0x80 | ((c >> 6) & 0x3F)));
      put(u8(0x80 | (c & 0x3F)));
    }
  }
  return o;
}
}  // namespace

void DebugOutput(const char* text) {
  // At most 999 characters reach the output, the prefix included.
  size_t length = strnlen(text, kDebugOutputMaxChars);
  Output(text, length);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("ERROR: ", format, args);
  va_end(args);
}

void LogDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit("DEBUG: ", format, args);
  va_end(args);
}

void LogDebugW(const char16_t* format, ...) {
  char16_t buffer[kLogBufferSize];
  std::memcpy(buffer, u"DEBUG: ", kLogPrefixLength * sizeof(char16_t));
  // From unit 7 on: at most 1015 units and the NUL.
  WideOut out{buffer + kLogPrefixLength, buffer + kLogBufferSize - 2};
  va_list args;
  va_start(args, format);
  if (format) FormatWide(out, format, &args);
  va_end(args);
  *out.at = 0;
  // The wide line goes out whole (no 999 cut), as UTF-8 on standard error.
  char utf8[kLogBufferSize * 3];
  size_t length = ToUtf8(buffer, utf8, sizeof utf8);
  Output(utf8, length);
}

void SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_OutputLock);
  g_Sink = std::move(sink);
}
