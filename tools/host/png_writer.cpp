/*
 * Encodes 8-bit RGB or RGBA rows into a PNG file through libpng and returns any failure as text.
 * The raw-pixel WritePng checks its arguments, opens the file and hands the rows to EncodeRows.
 * EncodeRows owns the libpng structures and resumes at its setjmp point when OnPngError fires. The
 * message from that error travels back in a PngFailure. The bitmap overload unpacks 32-bit words
 * into a packed byte buffer and then calls the raw one.
 */
#include "tools/host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/bitmap.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct PngFailure {
  char message[256];
};

// Called by libpng on a fatal error: copies the message, cut to 255 characters, into the
// PngFailure given at creation, then jumps back to the setjmp in EncodeRows instead of returning.
void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so encoding prints nothing.
void OnPngWarning(png_structp, png_const_charp) {}

struct RowsToWrite {
  int width, height, channels;
  const uint8_t* pixels;
};

// libpng reports errors by jumping back to setjmp, past any destructor, so
// this function holds nothing that needs one.
bool EncodeRows(std::FILE* file, const RowsToWrite& image, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A later libpng error resumes here with a non-zero value; both structs are freed and the
  // failure's message is already filled in.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);  // pictures are written once and kept
  png_set_IHDR(png, info, image.width, image.height, 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Bytes per row: a 10-pixel RGBA row is 40 bytes, and row y starts y times that past pixels.
  const size_t stride = static_cast<size_t>(image.width) * image.channels;
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.pixels + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

std::string WritePng(const std::string& path, int width, int height, int channels,
                     const uint8_t* pixels) {
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    return "cannot write " + path + ": empty image";
  }
  if (channels != 3 && channels != 4) return "cannot write " + path + ": not RGB or RGBA";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  // Remains the reason when EncodeRows fails before libpng reports anything, that is when a struct
  // cannot be created.
  PngFailure failure{"out of memory"};
  const bool encoded =
      EncodeRows(file.get(), RowsToWrite{width, height, channels, pixels}, failure);
  // Closed here rather than by the holder: a failed close means a lost write.
  const bool closed = std::fclose(file.release()) == 0;
  // An encoding failure is reported ahead of a failed close.
  if (!encoded) return "cannot write " + path + ": " + failure.message;
  if (!closed) return "cannot write " + path + ": " + std::strerror(errno);
  return std::string();
}

std::string WritePng(const std::string& path, PIX_IBitmap& bitmap, bool withAlpha) {
  const int width = bitmap.PixelWidth();
  const int height = bitmap.PixelHeight();
  const int channels = withAlpha ? 4 : 3;
  if (bitmap.PixelData() == nullptr || width <= 0 || height <= 0) {
    return "cannot write " + path + ": empty image";
  }
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    // Rows are RowPixels words apart, which may be more than the width.
    const PIX_PixelWord* row = bitmap.PixelData() + static_cast<size_t>(y) * bitmap.RowPixels();
    uint8_t* out = &rows[static_cast<size_t>(y) * width * channels];
    for (int x = 0; x < width; ++x, out += channels) {
      // A word 0x80FF4020 gives red 0xFF, green 0x40, blue 0x20 and, with alpha, 0x80.
      out[0] = static_cast<uint8_t>(row[x] >> 16);
      out[1] = static_cast<uint8_t>(row[x] >> 8);
      out[2] = static_cast<uint8_t>(row[x]);
      if (withAlpha) out[3] = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return WritePng(path, width, height, channels, rows.data());
}
