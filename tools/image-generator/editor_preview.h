#pragma once
#include "tools/image-generator/raster_image.h"

// The whole editor as the plug-in paints it: each knob's frame for `values`
// (one per column, 0 to 1) laid over the background with the plug-in's own
// straight-alpha arithmetic. `knobs` are the three strips.
RasterImage ComposeEditorPreview(const RasterImage& background, const RasterImage knobs[3],
                                 const double values[]);

// Each pixel as a square of `scale` x `scale`, to judge edges by eye.
RasterImage Enlarge(const RasterImage& image, int scale);
