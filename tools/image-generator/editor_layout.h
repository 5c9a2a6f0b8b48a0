#pragma once

// Where things sit on the 360 x 104 editor. The plug-in places its knobs at
// these same spots; the background is drawn around them.
constexpr int kEditorWidth = 360;
constexpr int kEditorHeight = 104;

constexpr int kColumnCount = 5;
constexpr int kColumnWidth = 72;

constexpr int kKnobSize = 56;
constexpr int kKnobFrames = 64;
constexpr int kKnobTop = 8;
// Each knob centred in its column.
constexpr int KnobLeft(int column) {
  return column * kColumnWidth + (kColumnWidth - kKnobSize) / 2;
}

// The captions' band under the knobs, and the footer strip (a link area).
constexpr int kCaptionTop = 64;
constexpr int kFooterTop = 80;

constexpr const char* kCaptions[kColumnCount] = {"Clip", "Rate", "Fuzz", "Static", "Mix"};
// Which knob image each column shows: 0 Knob_1, 1 Knob_2, 2 Knob_3.
constexpr int kColumnKnobImage[kColumnCount] = {0, 1, 2, 1, 0};
