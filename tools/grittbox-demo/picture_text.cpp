/*
 * Wraps a system font in a cached imaging font for the demo's pictures. The constructor asks the
 * system for the face at a pixel height, and marks the object usable only when a font comes back.
 * Otherwise Draw returns without drawing and Width returns 0. Draw renders one line with the
 * chosen horizontal alignment, centred vertically in the area. Width measures text with the same
 * font without drawing it.
 */
#include "tools/grittbox-demo/picture_text.h"

#include "imaging/blend_mode.h"

namespace {
constexpr const char* kFace = "DejaVu Sans";
constexpr int kBoldWeight = 700;
}  // namespace

PictureText::PictureText(int pixelHeight, bool bold) {
  OsFontRequest request;
  request.height = pixelHeight;
  request.weight = bold ? kBoldWeight : 0;
  request.quality = 4;  // antialiased
  request.face = kFace;
  OsFontHandle osFont = OsCreateFont(request);
  if (osFont == nullptr) return;
  font_.AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT);
  font_.SetMixing(PIX_MIX_COPY, 1.0f);
  usable_ = true;
}

void PictureText::Draw(PIX_IBitmap& picture, const char* text, const IBounds& area, Align align,
                       PIX_PixelWord colour) {
  if (!usable_) return;
  font_.SetInkColor(colour);
  IBounds rect = area;
  const int alignment = align == kCentre ? PIX_DT_CENTER : align == kRight ? PIX_DT_RIGHT : 0;
  font_.RenderText(&picture, text, -1, &rect,
                   alignment | PIX_DT_VCENTER | PIX_DT_SINGLELINE | PIX_DT_NOPREFIX);
}

int PictureText::Width(const char* text) {
  if (!usable_) return 0;
  IBounds rect{0, 0, 0, 0};
  font_.RenderText(nullptr, text, -1, &rect, PIX_DT_CALCRECT | PIX_DT_SINGLELINE);
  // Measuring with PIX_DT_CALCRECT on an empty rectangle leaves the text's extent in rect, so the
  // width is right minus left.
  return rect.right - rect.left;
}
