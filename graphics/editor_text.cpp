// Text of the editor's controls: a text style's font from the font cache,
// drawn or measured on the canvas with the style's colour and alignment.
#include <cstdint>

#include "graphics/font_cache.h"
#include "graphics/graphics.h"
#include "imaging/font.h"
#include "imaging/sys_bitmap.h"

namespace {
PIX_PixelWord PixelWordOf(const IColorARGB& colour) {
  return static_cast<PIX_PixelWord>(colour.A & 0xFF) << 24 |
         static_cast<PIX_PixelWord>(colour.R & 0xFF) << 16 |
         static_cast<PIX_PixelWord>(colour.G & 0xFF) << 8 |
         static_cast<PIX_PixelWord>(colour.B & 0xFF);
}
}  // namespace

bool IGraphics::DrawStyledText(ITextStyle& style, const char* text, IBounds& rect,
                               bool measureOnly) {
  if (text == nullptr || text[0] == '\0') return true;
  auto* font = static_cast<PIX_CachedFont*>(style.cachedFont);
  if (font == nullptr) font = FontForStyle(style);
  if (font == nullptr) return false;
  font->SetInkColor(PixelWordOf(style.color));
  int format = PIX_DT_NOCLIP;
  if (style.color.A < 255) format |= PIX_TEXT_COLOR_ALPHA;
  if (style.align == ITextStyle::kCentre) {
    format |= PIX_DT_CENTER;
  } else if (style.align == ITextStyle::kRight) {
    format |= PIX_DT_RIGHT;
  }
  if (!measureOnly) {
    IBounds area = rect;
    font->RenderText(canvas_, text, -1, &area, format);
    return true;
  }
  IBounds size;
  font->RenderText(canvas_, text, -1, &size, format | PIX_DT_CALCRECT);
  const int width = size.right;
  if (style.align == ITextStyle::kCentre) {
    // The midpoint in single precision, as the editor has always placed it.
    rect.left =
        static_cast<int>(static_cast<float>(int64_t{rect.left} + rect.right) * 0.5f) - width / 2;
    rect.right = rect.left + width;
  } else if (style.align == ITextStyle::kRight) {
    rect.left = rect.right - width;
  } else {
    rect.right = rect.left + width;
  }
  rect.bottom = rect.top + size.bottom;
  return true;
}
