/*
 * Converts one canvas area into the server's pixel layout in staging, then sends it as put-image
 * requests placed at the area's own position in the window. Each request carries as many whole
 * rows as fit the server's request limit after the request header.
 */
#include "x11/x11_image_upload.h"

#include "x11/x11_window.h"

namespace {
constexpr uint32_t kPutImageHeaderBytes = 24;
}  // namespace

bool PutCanvasArea(X11EditorWindow& window, const uint32_t* canvas, int rowPixels,
                   const IBounds& area, HeapBuffer& staging) {
  if (window.connection == nullptr || window.destroyed) return false;
  const int width = area.Width();
  const int height = area.Height();
  // An empty area counts as success with nothing sent.
  if (width <= 0 || height <= 0) return true;
  const int rowBytes = X11RowBytes(window.format, width);
  if (staging.Size() < rowBytes * height) return false;
  uint8_t* pixels = staging.Data();
  ConvertCanvasRows(window.format, canvas + area.top * rowPixels + area.left, rowPixels, width,
                    height, pixels);
  // With a 65536-byte limit and 4000-byte rows, (65536 - 24) / 4000 gives 16 rows per request; a
  // row larger than the limit still goes alone.
  int rowsPerRequest = int((window.maxRequestBytes - kPutImageHeaderBytes) / uint32_t(rowBytes));
  if (rowsPerRequest < 1) rowsPerRequest = 1;
  for (int row = 0; row < height; row += rowsPerRequest) {
    const int rows = height - row < rowsPerRequest ? height - row : rowsPerRequest;
    xcb_put_image(window.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.window, window.context,
                  uint16_t(width), uint16_t(rows), int16_t(area.left), int16_t(area.top + row), 0,
                  window.depth, uint32_t(rows * rowBytes), pixels + row * rowBytes);
  }
  return true;
}
