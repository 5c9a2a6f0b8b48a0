/*
 * Implements the platform text layer over GDI. Fonts pass through as opaque handles that are
 * created and deleted here. Glyphs are measured or drawn one 16-bit code at a time into a device
 * context, and whole strings are drawn from UTF-8 or wide text. SelectedFont puts the requested
 * font into the context for a single call and restores the previous one afterwards. Drawing calls
 * flush GDI before returning, so callers can read the pixels at once. The file also reports
 * whether a Wine registry key exists.
 */
#include <windows.h>

#include "platform/os_text.h"

namespace {
HDC AsDc(OsDrawingContext context) {
  return static_cast<HDC>(context);
}

// Selects a font into a context for the life of a scope.
class SelectedFont {
 public:
  // SelectObject returns null on failure, so previous_ is null then.
  SelectedFont(HDC dc, OsFontHandle font)
      : dc_(dc), previous_(SelectObject(dc, static_cast<HGDIOBJ>(font))) {}
  ~SelectedFont() {
    // With a failed selection nothing is restored.
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
}  // namespace

// Every request field passes straight to GDI; a null face is given as an empty name.
OsFontHandle OsCreateFont(const OsFontRequest& r) {
  return CreateFontA(r.height, r.width, r.escapement, r.orientation, r.weight, r.italic,
                     r.underline, r.strikeOut, static_cast<DWORD>(r.charSet),
                     static_cast<DWORD>(r.outputPrecision), static_cast<DWORD>(r.clipPrecision),
                     static_cast<DWORD>(r.quality), static_cast<DWORD>(r.pitchAndFamily),
                     r.face != nullptr ? r.face : "");
}

void OsDeleteFont(OsFontHandle font) {
  if (font != nullptr) DeleteObject(static_cast<HGDIOBJ>(font));
}

void OsPrepareGlyphContext(OsDrawingContext context) {
  if (context == nullptr) return;
  // White text on an opaque black background, so the whole cell is written, not only the strokes.
  SetTextColor(AsDc(context), RGB(255, 255, 255));
  SetBkMode(AsDc(context), OPAQUE);
  SetBkColor(AsDc(context), RGB(0, 0, 0));
}

int OsFontLineHeight(OsDrawingContext context, OsFontHandle font) {
  if (context == nullptr) return 0;
  SelectedFont selected(AsDc(context), font);
  TEXTMETRICA metrics{};
  if (!GetTextMetricsA(AsDc(context), &metrics)) return 0;
  // The font's full line height in pixels; 0 with no context or when the metrics cannot be read.
  return metrics.tmHeight;
}

void OsMeasureChar(const OsGlyphCanvas& canvas, OsFontHandle font, uint16_t code, int& width,
                   int& height) {
  width = height = 0;
  if (canvas.context == nullptr) return;
  SelectedFont selected(AsDc(canvas.context), font);
  // The code is taken as a single UTF-16 unit.
  const wchar_t character = static_cast<wchar_t>(code);
  RECT rect{0, 0, 0, 0};
  // DT_CALCRECT only measures: it grows the rectangle from (0, 0), so right and bottom are the
  // width and height. DT_NOPREFIX keeps '&' as an ordinary character.
  DrawTextW(AsDc(canvas.context), &character, 1, &rect, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  width = rect.right;
  height = rect.bottom;
}

void OsDrawChar(const OsGlyphCanvas& canvas, OsFontHandle font, uint16_t code) {
  if (canvas.context == nullptr) return;
  {
    SelectedFont selected(AsDc(canvas.context), font);
    const wchar_t character = static_cast<wchar_t>(code);
    RECT rect{0, 0, 0, 0};
    // DT_NOCLIP with an empty rectangle still draws, from the context's top-left corner.
    DrawTextW(AsDc(canvas.context), &character, 1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
  }
  // The previous font was restored when the inner scope closed, before this flush.
  GdiFlush();  // the pixels are read next, behind GDI's back
}

bool OsHasTextRoutine() {
  return true;
}

int OsUtf8ToWide(const char* text, int count, uint16_t* wide, int capacity) {
  // Invalid UTF-8 makes the call fail and return 0. A capacity of 0 returns the units needed, and
  // a count of -1 includes the terminator.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, count,
                             reinterpret_cast<wchar_t*>(wide), capacity);
}

void OsSetTextColours(OsDrawingContext context, uint32_t textColour, int backgroundMode,
                      bool setBackground, uint32_t backgroundColour) {
  if (context == nullptr) return;
  SetTextColor(AsDc(context), textColour);
  // backgroundMode goes to GDI as given; the colour is set only when asked.
  SetBkMode(AsDc(context), backgroundMode);
  if (setBackground) SetBkColor(AsDc(context), backgroundColour);
}

int OsDrawTextWide(OsDrawingContext context, const uint16_t* text, int count, OsTextRect& rect,
                   unsigned format) {
  if (context == nullptr) return 0;
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  const int result =
      DrawTextW(AsDc(context), reinterpret_cast<const wchar_t*>(text), count, &r, format);
  GdiFlush();
  // DrawText may change the rectangle, for instance when measuring, so the caller gets it back.
  // The result is the text's height, or 0 on failure.
  rect = {r.left, r.top, r.right, r.bottom};
  return result;
}

int OsDrawText8(OsDrawingContext context, const char* text, int count, OsTextRect& rect,
                unsigned format) {
  if (context == nullptr) return 0;
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  const int result = DrawTextA(AsDc(context), text, count, &r, format);
  GdiFlush();
  rect = {r.left, r.top, r.right, r.bottom};
  return result;
}

bool OsWineKeyPresent() {
  HKEY key = nullptr;
  // Only the key's existence counts; it is closed at once.
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Wine", &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
