#pragma once
#include "tools/image-generator/colour.h"

// Every colour of the editor, chosen together: a cool light panel, so that the
// three knob colours read as one family, and a dark footer that repeats the
// darkest of them. The light falls from above.

// Knob gauges: Knob_1, Knob_2, Knob_3.
constexpr Colour kGaugeBlue{0x2F7DE1};
constexpr Colour kGaugeTeal{0x16A39C};
constexpr Colour kGaugeDarkBlue{0x253F8F};

constexpr Colour kGaugeTrack{0xC8CED6};  // the empty part of the ring
constexpr Colour kCapTop{0xFCFDFE};
constexpr Colour kCapBottom{0xDDE2E8};
constexpr Colour kCapRimLight{0xFFFFFF};
constexpr Colour kCapRimDark{0xB4BCC7};
constexpr Colour kPointer{0x4E5766};

constexpr Colour kPanelTop{0xEEF0F3};
constexpr Colour kPanelBottom{0xE3E6EB};
constexpr Colour kGrooveDark{0xC9CED6};
constexpr Colour kGrooveLight{0xF9FAFB};
constexpr Colour kShadow{0x1A2433};
constexpr Colour kCaption{0x3A4350};

constexpr Colour kFooterShadeTop{0x243041};
constexpr Colour kFooterShadeBottom{0x1C2533};
constexpr Colour kFooterEdge{0x141B26};
constexpr Colour kFooterTitle{0xF3F5F8};
constexpr Colour kFooterText{0x9AA6B6};
constexpr Colour kMarkDarkBlue{0x4463C2};
