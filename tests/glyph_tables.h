#pragma once
// Glyph tables built by the tests: characters drawn as pictures, white on
// black, and handed to a font's cache, so that exact numbers do not depend on
// the fonts of the machine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/font.h"
#include "imaging/mem_bitmap.h"
#include "platform/os_text.h"

// A picture from rows of characters: '#' full ink (255), '.' none, and the
// digits 1 to 9 that many ninths of full ink.
inline std::unique_ptr<PIX_MemBitmap> Picture(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
  auto bitmap = std::make_unique<PIX_MemBitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char c = rows[y][x];
      const uint32_t value = c == '#' ? 255 : c >= '1' && c <= '9' ? (c - '0') * 255 / 9 : 0;
      bitmap->PixelData()[y * bitmap->RowPixels() + x] = value * 0x010101u;
    }
  }
  return bitmap;
}

// A picture of one value: red byte value in a width x height block.
inline std::unique_ptr<PIX_MemBitmap> SolidPicture(int width, int height, int value) {
  auto bitmap = std::make_unique<PIX_MemBitmap>(width, height);
  for (int i = 0; i < bitmap->RowPixels() * height; ++i) {
    bitmap->PixelData()[i] = static_cast<uint32_t>(value) * 0x010101u;
  }
  return bitmap;
}

// Stores a character drawn as rows, its ink allowed across the whole
// picture, with the given advance.
inline void StorePicture(PIX_CachedFont& font, int code, int advance,
                         const std::vector<std::string>& rows) {
  auto picture = Picture(rows);
  ASSERT_TRUE(
      font.StoreGlyph(code, picture.get(), advance, picture->PixelHeight(), picture->PixelWidth()));
}

// The coverage rows of a cached glyph, one string of byte values per row.
inline std::vector<std::vector<int>> CoverageRows(PIX_CachedFont& font, int code) {
  std::vector<std::vector<int>> rows;
  const PIX_GlyphEntry* entry = font.FindGlyph(code);
  if (entry == nullptr) return rows;
  const uint8_t* coverage = font.CoverageOf(*entry);
  if (coverage == nullptr) return rows;
  for (int y = 0; y < entry->height; ++y) {
    rows.emplace_back(coverage + y * entry->width, coverage + (y + 1) * entry->width);
  }
  return rows;
}

// An OS font of the machine, as the editor asks for one.
inline OsFontHandle MakeOsFont(int height, const char* face = "Verdana") {
  OsFontRequest request;
  request.height = height;
  request.weight = 400;
  request.face = face;
  return OsCreateFont(request);
}
