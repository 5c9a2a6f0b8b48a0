#pragma once
#include <string>

#include "tools/image-generator/panel_text.h"
#include "tools/image-generator/raster_image.h"

// The editor's 360 x 104 background, without alpha: the light panel in five
// columns with their captions, the shadows the knobs cast on it, and the
// footer with the product name, the maker and `versionText`.
RasterImage DrawBackground(PanelText& text, const std::string& versionText);
