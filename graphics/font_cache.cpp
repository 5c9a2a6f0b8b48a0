#include "graphics/font_cache.h"

#include <cstring>
#include <new>

#include "core/mutex_lock.h"
#include "core/ptr_list.h"
#include "graphics/editor_records.h"
#include "imaging/font.h"
#include "platform/os_text.h"

namespace {
constexpr int kFaceNameSize = 32;

struct FontCacheEntry {
  int size;
  int orientation;
  int style;
  char faceName[kFaceNameSize];
  PIX_CachedFont* font;
};

struct FontCache {
  MutexLock lock;
  PtrList<FontCacheEntry> entries{4096};
};

// Made when the library loads and torn down at unload by ReleaseFontCache,
// which both the teardown below and the image cache's run: a heap object
// behind a plain pointer, so that whichever runs first, fonts go first.
FontCache* fontCache = new FontCache;

// Its destruction is the teardown's place on the run-time's exit list, which
// (unlike a plain atexit call) belongs to this library and runs when it unloads.
struct FontCacheTeardown {
  ~FontCacheTeardown() { ReleaseFontCache(); }
} fontCacheTeardown;

bool SameKey(const FontCacheEntry& entry, const ITextStyle& style) {
  return entry.size == style.size && entry.orientation == style.orientation &&
         entry.style == style.style &&
         std::memcmp(entry.faceName, style.fontName, kFaceNameSize) == 0;
}

// CreateFontA's numbers for our requests.
constexpr int kWeightNormal = 400;
constexpr int kWeightBold = 700;
constexpr int kQualityDefault = 0;
constexpr int kQualityNonAntialiased = 3;
constexpr int kQualityAntialiased = 4;
constexpr int kQualityClearType = 5;

int OsQuality(int quality) {
  switch (quality) {
    case ITextStyle::kDefault:
      return kQualityDefault;
    case ITextStyle::kClearType:
      return kQualityClearType;
    case ITextStyle::kAntialiased:
      return kQualityAntialiased;
    default:
      return kQualityNonAntialiased;
  }
}

OsFontHandle CreateOsFont(const ITextStyle& style) {
  char face[kFaceNameSize + 1];
  std::memcpy(face, style.fontName, kFaceNameSize);
  face[kFaceNameSize] = '\0';  // a full field carries no terminator of its own
  OsFontRequest request;
  request.height = style.size;
  request.width = 0;
  request.escapement = style.orientation * 10;
  request.orientation = style.orientation * 10;
  request.weight = style.style == ITextStyle::kBold ? kWeightBold : kWeightNormal;
  request.italic = style.style == ITextStyle::kItalic;
  request.quality = OsQuality(style.quality);
  request.face = face;
  return OsCreateFont(request);
}
}  // namespace

PIX_CachedFont* FindCachedFont(const ITextStyle& style) {
  if (fontCache == nullptr) return nullptr;
  MutexHolder hold(fontCache->lock);
  for (int i = 0; i < fontCache->entries.Count(); ++i) {
    const FontCacheEntry* entry = fontCache->entries.Get(i);
    if (SameKey(*entry, style)) return entry->font;
  }
  return nullptr;
}

bool CacheFont(PIX_CachedFont* font, const ITextStyle& style) {
  if (fontCache == nullptr) {
    delete font;
    return false;
  }
  MutexHolder hold(fontCache->lock);
  auto* entry =
      new (std::nothrow) FontCacheEntry{style.size, style.orientation, style.style, {}, font};
  if (entry != nullptr) std::memcpy(entry->faceName, style.fontName, kFaceNameSize);
  if (entry == nullptr || !fontCache->entries.Add(entry)) {
    delete entry;
    delete font;
    return false;
  }
  return true;
}

PIX_CachedFont* FontForStyle(ITextStyle& style) {
  PIX_CachedFont* font = FindCachedFont(style);
  if (font == nullptr) {
    OsFontHandle osFont = CreateOsFont(style);
    if (osFont == nullptr) return nullptr;
    font = new PIX_CachedFont;
    font->AdoptOsFont(osFont, PIX_FONTOPT_OWNS_OS_FONT | PIX_FONTOPT_PREFER_OS);
    if (!CacheFont(font, style)) return nullptr;
  }
  style.cachedFont = font;
  return font;
}

void ReleaseFontCache() {
  FontCache* cache = fontCache;
  if (cache == nullptr) return;
  fontCache = nullptr;
  for (int i = 0; i < cache->entries.Count(); ++i) {
    delete cache->entries.Get(i)->font;
    cache->entries.Get(i)->font = nullptr;
  }
  cache->entries.DeleteAll();
  cache->entries.Release();
  delete cache;
}
