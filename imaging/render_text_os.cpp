// Strings through the OS text routine (Windows): straight into the
// destination's drawing context, or, for a bitmap without one, through the
// shared scratch bitmap composited back with the font's weight.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "imaging/compositing.h"
#include "imaging/font.h"
#include "imaging/font_shared_bitmaps.h"
#include "imaging/utf8.h"

namespace {
// Placement is worked out here, so these flags are taken off the format before the OS measures or
// draws on the scratch.
constexpr int kAlignments = PIX_DT_CENTER | PIX_DT_RIGHT | PIX_DT_VCENTER | PIX_DT_BOTTOM;
// The scratch is grown to at least this side before its context is used to measure.
constexpr int kScratchMinimumSide = 4;
// Wide texts shorter than this are converted on the stack.
constexpr int kLocalWideLength = 1000;
// A text shorter than kLocalWideLength leaves room for its terminator: a length of 999 fills slots
// 0 to 999 of the 1024.
constexpr int kLocalWideCapacity = 1024;

// The OS's colour order: red in the low byte, then green, then blue.
uint32_t OsColour(PIX_PixelWord colour) {
  // Moves red from bits 16-23 to the low byte and blue up to bits 16-23, keeping green: 0x00112233
  // becomes 0x00332211.
  return (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The text in UTF-16 when it holds multi-byte UTF-8, else the 8-bit text as
// given. A failed conversion falls back to the 8-bit text.
class OsText {
 public:
  // The first conversion call only sizes the text. Any failure leaves wide_ null, so Draw falls
  // back to the 8-bit text.
  OsText(const char* text, int count) : text_(text), count_(count) {
    if (!PIX_HasUtf8Sequence(text, count)) return;
    const int length = OsUtf8ToWide(text, count, nullptr, 0);
    if (length < 1) return;
    uint16_t* buffer = local_;
    if (length >= kLocalWideLength) {
      // The 64 spare bytes cover the terminator written after the last character.
      heap_ = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(length) * 2 + 64));
      if (heap_ == nullptr) return;
      buffer = heap_;
    }
    if (OsUtf8ToWide(text, count, buffer, length) != length) return;
    // The terminator lets Draw pass -1 as the count.
    buffer[length] = 0;
    wide_ = buffer;
  }
  // heap_ stays null when the stack buffer was used.
  ~OsText() { std::free(heap_); }
  // Copying is barred because wide_ can point into this object's own local_ buffer, and heap_
  // would be freed twice.
  OsText(const OsText&) = delete;
  OsText& operator=(const OsText&) = delete;

  int Draw(OsDrawingContext context, OsTextRect& rect, unsigned format) const {
    return wide_ != nullptr ? OsDrawTextWide(context, wide_, -1, rect, format)
                            : OsDrawText8(context, text_, count_, rect, format);
  }

 private:
  const char* text_;
  int count_;
  uint16_t local_[kLocalWideCapacity];
  uint16_t* heap_ = nullptr;
  const uint16_t* wide_ = nullptr;
};

// Selects an object into a context until deselected or the scope ends.
class Selection {
 public:
  Selection(OsDrawingContext context, void* object) { Select(context, object); }
  ~Selection() { Deselect(); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  // The earlier selection is restored first, so each context gets back the object it held before.
  void Select(OsDrawingContext context, void* object) {
    Deselect();
    context_ = context;
    previous_ = OsSelectIntoContext(context, object);
  }
  void Deselect() {
    if (previous_ != nullptr) OsSelectIntoContext(context_, previous_);
    previous_ = nullptr;
  }

 private:
  OsDrawingContext context_ = nullptr;
  void* previous_ = nullptr;
};
}  // namespace

int PIX_CachedFont::RenderThroughOs(PIX_IBitmap* dest, const char* text, int count, IBounds& rect,
                                    int format) {
  const OsText osText(text, count);
  // NOPREFIX is forced on so the OS draws the text as given.
  const unsigned osFormat = static_cast<unsigned>(format) | PIX_DT_NOPREFIX;
  OsDrawingContext context = dest != nullptr ? dest->DrawingContext() : nullptr;
  if (context != nullptr) {
    // The destination's previous font comes back when this block ends.
    Selection font(context, osFont_);
    OsSetTextColours(context, OsColour(inkColour_), paperMode_, paperMode_ == PIX_PAPER_OPAQUE,
                     OsColour(paperColour_));
    OsTextRect box{rect.left, rect.top, rect.right, rect.bottom};
    const int result = osText.Draw(context, box, osFormat);
    // With CALCRECT the OS has filled box with the text's extent, which is handed back to the
    // caller.
    if (format & PIX_DT_CALCRECT) rect = {box.left, box.top, box.right, box.bottom};
    return result;
  }

  // A bitmap without a context is drawn by way of the shared scratch, which is grown on demand and
  // never shrunk.
  PIX_SysBitmap* scratch = PIX_SharedTextScratchBitmap();
  if (scratch->PixelWidth() < kScratchMinimumSide || scratch->PixelHeight() < kScratchMinimumSide) {
    scratch->Reshape(std::max(scratch->PixelWidth(), kScratchMinimumSide),
                     std::max(scratch->PixelHeight(), kScratchMinimumSide));
  }
  OsDrawingContext scratchContext = scratch->DrawingContext();
  if (scratchContext == nullptr) return 0;
  Selection font(scratchContext, osFont_);
  OsTextRect measured;
  const int measuredResult = osText.Draw(
      scratchContext, measured,
      (static_cast<unsigned>(format) & ~kAlignments) | PIX_DT_CALCRECT | PIX_DT_NOPREFIX);
  const int w = measured.right, h = measured.bottom;
  if (format & PIX_DT_CALCRECT) {
    rect.right = ClampToInt(int64_t{rect.left} + w);
    rect.bottom = ClampToInt(int64_t{rect.top} + h);
    return measuredResult;
  }

  int64_t x = rect.left, y = rect.top;
  // RIGHT wins over CENTER when both are set. For example, left 10, right 110 and w 40 centred
  // give x = (10 + 110 - 40) / 2 = 40.
  if (format & PIX_DT_RIGHT) {
    x = int64_t{rect.right} - w;
  } else if (format & PIX_DT_CENTER) {
    x = (int64_t{rect.left} + rect.right - w) / 2;
  }
  if (format & PIX_DT_BOTTOM) {
    y = int64_t{rect.bottom} - h;
  } else if (format & PIX_DT_VCENTER) {
    y = (int64_t{rect.top} + rect.bottom - h) / 2;
  }
  int64_t left = x, top = y;
  // The right and bottom edges always stop at the destination. Without NOCLIP, all four edges also
  // stay inside rect.
  int64_t right = std::min<int64_t>(x + w, dest->PixelWidth());
  int64_t bottom = std::min<int64_t>(y + h, dest->PixelHeight());
  if (format & PIX_DT_NOCLIP) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
  } else {
    right = std::min<int64_t>(right, rect.right);
    bottom = std::min<int64_t>(bottom, rect.bottom);
    left = std::max<int64_t>({left, rect.left, 0});
    top = std::max<int64_t>({top, rect.top, 0});
  }
  // Text wholly outside the clip draws nothing but still reports the measured result.
  if (right <= left || bottom <= top) return measuredResult;
  const IBounds box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom)};

  if (scratch->PixelWidth() < box.Width() || scratch->PixelHeight() < box.Height()) {
    // The font is taken out of the context while the scratch is reshaped and selected again
    // afterwards.
    font.Deselect();
    scratch->Reshape(std::max(box.Width(), scratch->PixelWidth()),
                     std::max(box.Height(), scratch->PixelHeight()));
    // If the reshape did not reach the needed size, nothing is drawn.
    if (scratch->PixelWidth() < box.Width() || scratch->PixelHeight() < box.Height()) {
      return measuredResult;
    }
    font.Select(scratchContext, osFont_);
  }
  // The destination's pixels are copied into the scratch first, so the text lands on them and the
  // weighted copy back only blends in what the text changed.
  PIX_CompositeRect(scratch, dest, 0, 0, &box, 1.0f, PIX_MIX_COPY);
  OsSetTextColours(scratchContext, OsColour(inkColour_), paperMode_, paperMode_ == PIX_PAPER_OPAQUE,
                   OsColour(paperColour_));
  // Top-left from the text's place relative to the box, clipped to the scratch.
  OsTextRect at{ClampToInt(x - box.left), ClampToInt(y - box.top), ClampToInt(x - box.left + w),
                ClampToInt(y - box.top + h)};
  const int result = osText.Draw(
      scratchContext, at,
      (static_cast<unsigned>(format) & ~(kAlignments | PIX_DT_NOCLIP)) | PIX_DT_NOPREFIX);
  const IBounds drawn{0, 0, box.Width(), box.Height()};
  // The drawn area is copied back into the box with the font's weight.
  PIX_CompositeRect(dest, scratch, box.left, box.top, &drawn, mixWeight_, PIX_MIX_COPY);
  return result;
}
