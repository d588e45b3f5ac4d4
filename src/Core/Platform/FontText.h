// The text walks both font kinds share: measuring lines (ended by '\n', and by a stop character
// when asked), where an aligned line starts, and the two triangles of a glyph's quad. Each font
// supplies its own glyph lookup and advance.
#pragma once
#include <algorithm>

#include "Core/Types.h"

constexpr char16_t kFontNewLine = u'\n';

// True when p starts a surrogate pair: one character above U+FFFF in two units.
inline bool StartsSurrogatePair(const char16_t* p) {
  return p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF;
}

// Walks text, adding advance(glyph) of each character find(c) has a glyph for (a surrogate pair is
// one character, looked up by its first unit), and gives the widest line and the height of all
// lines of lineHeight (of the first only with firstLineOnly). The walk also ends at the first
// `stop` (0: none), the width then being the one up to it. True when the stop ended it.
template <typename Find, typename Advance>
bool MeasureFontText(const char16_t* text, char16_t stop, f32 lineHeight, bool firstLineOnly, Find&& find,
                     Advance&& advance, f32* width, f32* height) {
  f32 current = 0, widest = 0, total = lineHeight;
  for (const char16_t* p = text; *p; ++p) {
    if (*p == stop) {
      *width = current;
      *height = total;
      return true;
    }
    if (*p == kFontNewLine) {
      if (firstLineOnly) {
        *width = current;
        *height = total;
        return false;
      }
      widest = std::max(widest, current);
      current = 0;
      total += lineHeight;
    } else {
      if (const auto* g = find(*p)) current += advance(*g);
      if (StartsSurrogatePair(p)) ++p;
    }
  }
  *width = std::max(widest, current);
  *height = total;
  return false;
}

// The pen's start of the line at `line` ending at x (0), centred on x (2), with its first ':' at x
// (3, a line without one ends at x) or starting at x (any other alignment).
template <typename Font>
f32 FontLineStart(const Font& font, const char16_t* line, f32 x, f32 sx, f32 sy, i32 alignment) {
  f32 w = 0, h = 0;
  switch (alignment) {
    case 0:
      font.MeasureText(line, &w, &h, sx, sy, true);
      return x - w;
    case 2:
      font.MeasureText(line, &w, &h, sx, sy, true);
      return x - w * 0.5f;
    case 3:
      font.MeasureTextUntil(u':', line, &w, &h, sx, sy, true);
      return x - w;
    default:
      return x;
  }
}

// The quad's two triangles, bottom-left, top-left, top-right and top-right, bottom-right,
// bottom-left, into out[0..5].
template <typename Vertex>
void PutFontQuad(Vertex* out, const Vertex& bl, const Vertex& tl, const Vertex& tr, const Vertex& br) {
  out[0] = bl;
  out[1] = tl;
  out[2] = tr;
  out[3] = tr;
  out[4] = br;
  out[5] = bl;
}
