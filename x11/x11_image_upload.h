#pragma once
#include <cstdint>

#include "core/heap_buffer.h"
#include "imaging/bounds.h"

struct X11EditorWindow;

// Copies an area of the canvas (0xAARRGGBB words, rowPixels apart) to the
// same place in the window, converted into the server's layout in staging.
// The area must lie inside the canvas; staging must hold the area's rows in
// the server's layout. Requests are cut to the server's size limit. Editor
// thread; false when the window is gone.
bool PutCanvasArea(X11EditorWindow& window, const uint32_t* canvas, int rowPixels,
                   const IBounds& area, HeapBuffer& staging);
