#pragma once
// The two bitmaps every font shares: the glyph render bitmap characters are
// drawn into for the cache, and the text scratch bitmap the OS text routine
// draws into for a destination without a drawing context. Both are made 0 by
// 0 on first need and destroyed with the last font. Editor thread.
#include "imaging/sys_bitmap.h"

PIX_SysBitmap* PIX_SharedGlyphRenderBitmap();
PIX_SysBitmap* PIX_SharedTextScratchBitmap();
