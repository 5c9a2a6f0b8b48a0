#pragma once
// Grittbox's editor made in the test program: its canvas is what a plug-in's
// window must show for the same parameter values, whichever format hosts it.
#include <cstddef>
#include <vector>

#include "effect/grittbox.h"
#include "graphics/graphics.h"
#include "imaging/bounds.h"
#include "imaging/sys_bitmap.h"

constexpr int kEditorWidth = 360;
constexpr int kEditorHeight = 104;
constexpr IBounds kWholeEditor{0, 0, kEditorWidth, kEditorHeight};

class ReferenceEditor {
 public:
  ReferenceEditor() : effect_(nullptr), editor_(static_cast<IGraphics*>(effect_.Editor())) {}

  // The whole canvas at these normalized values (0 to 1), in parameter order.
  PIX_SysBitmap* Paint(const std::vector<float>& normalized) {
    AEffect* record = &effect_.Effect();
    for (size_t i = 0; i < normalized.size(); ++i) {
      record->setParameter(record, VstInt32(i), normalized[i]);
    }
    editor_->DrawArea(kWholeEditor);
    return editor_->Canvas();
  }
  PIX_SysBitmap* Paint(const std::vector<double>& normalized) {
    return Paint(std::vector<float>(normalized.begin(), normalized.end()));
  }
  // The same at plain values (percent), as CLAP and LV2 hosts hold them.
  PIX_SysBitmap* PaintPercent(const std::vector<double>& percent) {
    std::vector<float> normalized;
    for (double value : percent) normalized.push_back(float(value / 100));
    return Paint(normalized);
  }

  // Where the knob of a parameter stands in the editor.
  IBounds Knob(int param) const { return editor_->ControlAtIndex(1 + param)->drawRect; }

 private:
  Grittbox effect_;
  IGraphics* editor_;
};
