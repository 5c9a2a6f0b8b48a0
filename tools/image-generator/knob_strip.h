#pragma once
#include "tools/image-generator/colour.h"
#include "tools/image-generator/raster_image.h"

// One knob image: 64 frames of 56 x 56 stacked top to bottom, frame i showing
// the value i / 63 as a ring gauge filled in `gaugeColour` and a pointer on a
// light cap. Transparent around the knob.
RasterImage DrawKnobStrip(Colour gaugeColour);
