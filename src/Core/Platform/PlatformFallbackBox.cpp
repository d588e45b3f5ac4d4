/*
 * Puts up a modal message window with bare Xlib and runs its own event loop until it is answered,
 * told to close, or fails. The text is first turned into Latin-1 lines, then measured into one
 * fixed layout that window creation, drawing and the button's hit test share. Painting happens in
 * answer to Expose events, so nothing is drawn before the server asks. The X error handler belongs
 * to the whole process: it is swapped while the box is up and put back on the way out.
 */
#include "Core/Platform/PlatformFallbackBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The text's lines in Latin-1, the encoding of the "fixed" font's core glyphs.
std::vector<std::string> Latin1Lines(const std::string& text) {
  // Starts with one line, so an empty text still measures and draws as one empty line.
  std::vector<std::string> lines(1);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
  while (*p) {
    unsigned c = *p++;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c >= 0x80) {
      // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
      // bits. For example C3 A9 has extra = 1: C3 & 1F = 3, then (3 << 6) | 29 = E9, the Latin-1
      // "é". A stray continuation byte has extra = 0, stays below 40 after the mask and becomes
      // '?'. The terminating NUL is no continuation byte, so a cut-off sequence cannot run past
      // the end.
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      c &= 0x3Fu >> extra;
      for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3Fu);
      if (c > 0xFF || c < 0xA0) c = '?';
    } else if (c < 0x20) {
      c = ' ';
    }
    lines.back() += static_cast<char>(c);
  }
  return lines;
}

struct Layout {
  int width, height, lineHeight, margin;
  int buttonX, buttonY, buttonWidth, buttonHeight;
};

// Window coordinates are 16-bit on the wire: the box stays well inside that.
constexpr int kMaxSide = 30000;

// Lays the box out from top to bottom as margin, text, margin, button, margin. With ascent 11 and
// descent 2, lineHeight and margin are both 15 and the button is 15 + 7 + 6 = 28 high; one line of
// text then gives a height of 15 + 45 + 28 = 88 and buttonY = 88 - 15 - 28 = 45.
Layout Measure(XFontStruct* font, const std::vector<std::string>& lines) {
  Layout l{};
  l.lineHeight = font->ascent + font->descent + 2;
  l.margin = std::max(12, l.lineHeight);
  int textWidth = XTextWidth(font, "OK", 2) * 4;
  for (const std::string& line : lines)
    textWidth = std::max(textWidth, XTextWidth(font, line.data(), static_cast<int>(std::min<size_t>(line.size(), 4096))));
  l.buttonWidth = std::max(80, XTextWidth(font, "OK", 2) + 4 * l.margin);
  l.buttonHeight = l.lineHeight + l.margin / 2 + 6;
  l.width = std::clamp(textWidth + 2 * l.margin, l.buttonWidth + 2 * l.margin, kMaxSide);
  const int textHeight = static_cast<int>(lines.size()) * l.lineHeight;
  l.height = std::min(textHeight + 3 * l.margin + l.buttonHeight, kMaxSide);
  l.buttonX = (l.width - l.buttonWidth) / 2;
  l.buttonY = l.height - l.margin - l.buttonHeight;
  return l;
}

void Draw(Display* d, Window w, GC gc, XFontStruct* font, const std::vector<std::string>& lines, const Layout& l,
          unsigned long ink, unsigned long paper, unsigned long face) {
  XSetForeground(d, gc, paper);
  XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(l.width), static_cast<unsigned>(l.height));
  XSetForeground(d, gc, ink);
  int y = l.margin + font->ascent;
  for (const std::string& line : lines) {
    // Takes effect when Measure has capped the height at kMaxSide: lines that would run into the
    // button are left out.
    if (y > l.buttonY - l.margin / 2) break;
    XDrawString(d, w, gc, l.margin, y, line.data(), static_cast<int>(std::min<size_t>(line.size(), 4096)));
    y += l.lineHeight;
  }
  XSetForeground(d, gc, face);
  XFillRectangle(d, w, gc, l.buttonX, l.buttonY, static_cast<unsigned>(l.buttonWidth),
                 static_cast<unsigned>(l.buttonHeight));
  XSetForeground(d, gc, ink);
  XDrawRectangle(d, w, gc, l.buttonX, l.buttonY, static_cast<unsigned>(l.buttonWidth),
                 static_cast<unsigned>(l.buttonHeight));
  // XDrawString takes the baseline, not the top: half of (button height + ascent - descent)
  // centres the text's full height in the button.
  const int okWidth = XTextWidth(font, "OK", 2);
  XDrawString(d, w, gc, l.buttonX + (l.buttonWidth - okWidth) / 2,
              l.buttonY + (l.buttonHeight + font->ascent - font->descent) / 2, "OK", 2);
  XFlush(d);
}

// Xlib's own handler ends the process on a refused request; while the box is up a refusal is noted.
int g_XErrors = 0;
int NoteXError(Display*, XErrorEvent*) {
  ++g_XErrors;
  return 0;
}

}  // namespace

bool XServerHasFont(const char* pattern) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  int count = 0;
  char** names = XListFonts(d, pattern, 1, &count);
  if (names) XFreeFontNames(names);
  XCloseDisplay(d);
  return count > 0;
}

FallbackBoxEnd ShowFallbackBox(const char* caption, const std::string& text, const std::atomic<bool>& closeSignalled,
                               std::string* error) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    *error = "the X display could not be opened";
    return FallbackBoxEnd::Failed;
  }
  g_XErrors = 0;
  int (*previousHandler)(Display*, XErrorEvent*) = XSetErrorHandler(&NoteXError);
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  if (!font) {
    // Closed before the old handler returns, because XCloseDisplay still syncs with the server and
    // a late error would otherwise reach the handler that ends the process.
    XCloseDisplay(d);
    XSetErrorHandler(previousHandler);
    *error = "the X server has no \"fixed\" font";
    return FallbackBoxEnd::Failed;
  }
  const std::vector<std::string> lines = Latin1Lines(text);
  const Layout l = Measure(font, lines);
  const int screen = DefaultScreen(d);
  const unsigned long ink = BlackPixel(d, screen), paper = WhitePixel(d, screen);
  unsigned long face = paper;
  XColor grey, exact;
  // Without the grey the button keeps the paper colour and is still marked by its outline.
  if (XAllocNamedColor(d, DefaultColormap(d, screen), "gray85", &grey, &exact)) face = grey.pixel;

  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(l.width),
                                       static_cast<unsigned>(l.height), 1, ink, paper);
  XStoreName(d, w, caption);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
  // Having announced this protocol, the window gets a ClientMessage when the user closes it,
  // instead of the window manager cutting the connection.
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &deleteWindow, 1);
  // A box of one size: the window manager is asked not to stretch it.
  if (XSizeHints* hints = XAllocSizeHints()) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = l.width;
    hints->min_height = hints->max_height = l.height;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
  }
  XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetFont(d, gc, font->fid);
  XMapRaised(d, w);
  // Requests are buffered and errors come back later; the round trip makes sure that a refusal of
  // any request above is counted before g_XErrors is tested.
  XSync(d, False);
  bool open = true;
  if (g_XErrors > 0) {
    *error = "the X server refused the box's window";
    open = false;
  }

  FallbackBoxEnd end = open ? FallbackBoxEnd::Closed : FallbackBoxEnd::Failed;
  bool pressedOnButton = false;
  const auto onButton = [&](int x, int y) {
    return x >= l.buttonX && x < l.buttonX + l.buttonWidth && y >= l.buttonY && y < l.buttonY + l.buttonHeight;
  };
  while (open) {
    if (closeSignalled.load()) {
      end = FallbackBoxEnd::Closed;
      break;
    }
    // XPending also sends buffered requests and looks in Xlib's own queue. Polling the socket
    // while events were already queued could sleep on them. The 50 ms limit bounds how late
    // closeSignalled is noticed.
    if (XPending(d) == 0) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 50);
      // A server that went away leaves the connection readable with nothing to read.
      if ((p.revents & (POLLHUP | POLLERR)) != 0) {
        *error = "the X display went away";
        end = FallbackBoxEnd::Failed;
        break;
      }
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    switch (e.type) {
      case Expose:
        // A count above 0 means more exposed areas follow; as Draw repaints the whole window, once
        // at the last is enough.
        if (e.xexpose.count == 0) Draw(d, w, gc, font, lines, l, ink, paper, face);
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&e.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) {
          end = FallbackBoxEnd::Answered;
          open = false;
        }
        break;
      }
      case ButtonPress:
        // A click counts if both press and release fall on the button, so sliding off before
        // letting go cancels it.
        pressedOnButton = e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y);
        break;
      case ButtonRelease:
        if (pressedOnButton && e.xbutton.button == Button1 && onButton(e.xbutton.x, e.xbutton.y)) {
          end = FallbackBoxEnd::Answered;
          open = false;
        }
        pressedOnButton = false;
        break;
      case ClientMessage:
        if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
          end = FallbackBoxEnd::Answered;
          open = false;
        }
        break;
      default:
        break;
    }
  }
  XFreeGC(d, gc);
  XDestroyWindow(d, w);
  XFreeFont(d, font);
  XCloseDisplay(d);
  XSetErrorHandler(previousHandler);
  return end;
}
