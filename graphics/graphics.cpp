/*
 * Holds the editor's list of controls, with the backdrop at index 0, and the canvas they paint
 * into. Drawing repaints either the controls that overlap a given area or only the dirty ones,
 * then presents the area. Pointer, wheel and key events go to the topmost control under the
 * pointer, under the plug-in instance's lock. captureIndex_, the last pointer position and
 * gestureParam_ connect a press to its drags and its release, so that each gesture begin sent to
 * the host is matched by exactly one end. PrepareDrawing must run before any drawing, because
 * BlitStrip composites into canvas_.
 */
#include "graphics/graphics.h"

#include <cstring>

#include "core/parameter.h"
#include "core/plugin_base.h"
#include "graphics/bitmap_control.h"
#include "graphics/image_cache.h"
#include "imaging/compositing.h"
#include "imaging/mem_bitmap.h"
#include "imaging/sys_bitmap.h"

namespace {
// Size of the buffers that hold a parameter's current display text and its numeric text.
constexpr int kDisplayTextSize = 32;
}  // namespace

IGraphics::IGraphics(IPluginBase* plug, int width, int height, int framesPerSecond)
    : plug_(plug), width_(width), height_(height), framesPerSecond_(framesPerSecond) {}

IGraphics::~IGraphics() {
  delete keyCatcher;
  keyCatcher = nullptr;
  DeleteControls();
  delete canvas_;
  canvas_ = nullptr;
}

void IGraphics::DeleteControls() {
  controls_.DeleteAll();
  controls_.Release();
}

// DrawStyledText may store the looked-up font in the style's cachedFont; the copy takes that
// write. With measureOnly set, it rewrites box's left, right and bottom to match the measured text
// and its alignment.
bool IGraphics::MeasureTextBox(const ITextStyle& style, const char* text, IBounds& box) {
  ITextStyle measured = style;  // the caller's style stays as it is
  return DrawStyledText(measured, text, box, true);
}

// Ownership passes in every case: if the list refuses the control, the control is deleted, so the
// caller must not use the pointer afterwards.
void IGraphics::AttachControl(IControl* control) {
  if (control != nullptr && !controls_.Add(control)) delete control;
}

// The image is taken from the image cache by id, and loaded and cached on a miss. The backdrop
// shows the whole image as one frame with replace blending at weight 1. It goes to index 0 so that
// it paints first, and DrawDirtyControls treats index 0 as the backdrop.
void IGraphics::AttachBackdrop(int id, const char* fileName) {
  PIX_IBitmap* bitmap = FindCachedBitmap(id);
  if (bitmap == nullptr) {
    bitmap = LoadImageResource(id, fileName);
    if (bitmap == nullptr) return;  // without its image there is no backdrop to show
    CacheBitmap(bitmap, id);
  }
  const int w = bitmap->PixelWidth();
  const int h = bitmap->PixelHeight();
  IBitmapStrip strip;
  strip.bitmap = bitmap;
  strip.width = w;
  strip.height = h;
  strip.frames = 1;
  strip.framesAcross = false;
  IBlendSpec replace;
  replace.method = IBlendSpec::BlendReplace;
  replace.weight = 1.0f;
  auto* backdrop = new IBitmapControl(plug_, IBounds{0, 0, w, h}, -1, strip, replace);
  if (!controls_.Insert(0, backdrop)) delete backdrop;
}

// Replaces any earlier canvas with one of the current width_ and height_.
void IGraphics::PrepareDrawing() {
  delete canvas_;
  canvas_ = new PIX_SysBitmap(width_, height_);
}

// A raw value is first normalised through its parameter, and an unknown parameter drops the value.
// Each control whose main parameter matches receives the value. Within a control's auxiliary
// parameters, only the first match does.
void IGraphics::PushParamToControls(int paramIndex, double value, bool normalized) {
  if (!normalized) {
    const IParameter* param = plug_ != nullptr ? plug_->ParamAt(paramIndex) : nullptr;
    if (param == nullptr) return;
    value = param->NormalizedOf(value);
  }
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    if (control->paramIndex == paramIndex) control->ValueFromPlugIn(value);
    for (int j = 0; j < control->AuxParamCount(); ++j) {
      if (control->AuxParamAt(j)->paramIndex == paramIndex) {
        control->AuxValueFromPlugIn(j, value);
        break;  // only the first link to a parameter follows it
      }
    }
  }
}

// Enum parameters, and bool parameters that have display texts, get a popup menu. Entry i shows
// the display text whose value is i, or an empty string if there is none. An entry is ticked when
// its text equals the current display text. Every other parameter opens a text entry pre-filled
// with its numeric text.
void IGraphics::AskParamValue(IControl* control, IParameter* param, const IBounds& area) {
  if (control == nullptr || param == nullptr) return;
  const int n = param->DisplayTextCount();
  if (param->kind == kParamEnum || (param->kind == kParamBool && n > 0)) {
    IMenuList menu;
    char current[kDisplayTextSize];
    param->DisplayText(current, sizeof current, param->value, false, true);
    for (int i = 0; i < n; ++i) {
      auto* entry = new IMenuEntry;
      const char* text = "";
      for (int e = 0; e < n; ++e) {
        if (param->DisplayTextAt(e)->value == i) {
          text = param->DisplayTextAt(e)->text;
          break;
        }
      }
      entry->text.Set(text);
      entry->flags = std::strcmp(text, current) == 0 ? IMenuEntry::kTicked : 0;
      if (!menu.entries.Add(entry)) delete entry;
    }
    if (IMenuList* answer = RunPopupMenu(menu, area)) {
      control->ValueFromUser(param->NormalizedOf(answer->chosen));
    }
    return;
  }
  char text[kDisplayTextSize];
  param->NumericText(text, sizeof text);
  BeginTextEntry(control, control->textStyle, area, text, param);
}

// Grows area, starting from whatever the caller passed, by the draw rectangle of every dirty
// control.
bool IGraphics::FindDirtyArea(IBounds& area) {
  bool any = false;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    if (control->IsDirty()) {
      area = area.Union(control->drawRect);
      any = true;
    }
  }
  return any;
}

// Controls paint in list order, so later ones end up on top. Every control is marked clean,
// including hidden ones and those outside the area.
void IGraphics::DrawStrict(const IBounds& area) {
  drawArea_ = area;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.Get(i);
    // Touching edges count on the right and bottom of the area.
    if (!control->hidden && area.Overlaps(control->drawRect)) control->Paint(*this);
    control->MarkClean();
  }
}

// A dirty backdrop repaints everything: every visible control plus the backdrop itself, even if
// hidden, and all of them are marked clean. Otherwise each dirty control in turn becomes
// drawArea_, and every visible control overlapping it repaints in list order so the layering stays
// right. Only the dirty control is marked clean.
void IGraphics::DrawDirtyControls() {
  IControl* backdrop = controls_.Get(0);
  if (backdrop->IsDirty()) {
    drawArea_ = backdrop->drawRect;
    for (int i = 0; i < controls_.Count(); ++i) {
      IControl* control = controls_.Get(i);
      if (i == 0 || !control->hidden) {
        control->Paint(*this);
        control->MarkClean();
      }
    }
    return;
  }
  for (int i = 1; i < controls_.Count(); ++i) {
    IControl* dirtyControl = controls_.Get(i);
    if (!dirtyControl->IsDirty()) continue;
    drawArea_ = dirtyControl->drawRect;
    for (int j = 0; j < controls_.Count(); ++j) {
      IControl* control = controls_.Get(j);
      if (!control->hidden && (j == i || control->drawRect.Overlaps(drawArea_))) {
        control->Paint(*this);
      }
    }
    dirtyControl->MarkClean();
  }
}

// This early return also protects DrawDirtyControls, which reads index 0 without checking the
// count.
bool IGraphics::DrawArea(const IBounds& area) {
  if (controls_.Count() == 0) return true;
  if (strictDrawing) {
    DrawStrict(area);
  } else {
    DrawDirtyControls();
  }
  return PresentArea(area);
}

MutexLock* IGraphics::InstanceLock() const {
  return plug_ != nullptr ? &plug_->Lock() : nullptr;
}

// Returns false without repainting when no control is dirty.
bool IGraphics::RedrawDirtyArea() {
  MutexHolder hold(InstanceLock());
  IBounds area;
  if (!FindDirtyArea(area)) return false;
  RepaintArea(area);
  return true;
}

// The destination is clipped to drawArea_, and the source is shifted by the amount clipped off the
// left and top. For example, destination.left 10, drawArea_.left 25 and sourceX 0 give r.left 25
// and source.left 15. With no blend the mode is a copy using source alpha; BlendReplace drops the
// source alpha.
bool IGraphics::BlitStrip(const IBitmapStrip& strip, const IBounds& destination, int sourceX,
                          int sourceY, const IBlendSpec* blend) {
  const IBounds r = destination.Intersection(drawArea_);
  float weight = 1.0f;
  int mode = PIX_MIX_COPY | PIX_MIX_SOURCE_ALPHA;
  if (blend != nullptr) {
    weight = blend->weight;
    switch (blend->method) {
      case IBlendSpec::BlendReplace:
        mode = PIX_MIX_COPY;
        break;
      case IBlendSpec::BlendAdditive:
        mode = PIX_MIX_ADD | PIX_MIX_SOURCE_ALPHA;
        break;
      case IBlendSpec::BlendDodge:
        mode = PIX_MIX_DODGE | PIX_MIX_SOURCE_ALPHA;
        break;
      default:
        break;
    }
  }
  IBounds source;
  source.left = sourceX + r.left - destination.left;
  source.top = sourceY + r.top - destination.top;
  source.right = source.left + (r.right - r.left);
  source.bottom = source.top + (r.bottom - r.top);
  PIX_CompositeRect(canvas_, strip.bitmap, r.left, r.top, &source, weight, mode);
  return true;
}

// While a control has the capture it receives every event. Otherwise the search runs from the last
// control back to the first, so the control added last wins. Greyed controls are skipped, except
// for hover when they allow it.
int IGraphics::ControlAt(int x, int y, bool forHover) {
  if (captureIndex_ >= 0) return captureIndex_;
  for (int i = controls_.Count() - 1; i >= 0; --i) {
    IControl* control = controls_.Get(i);
    if (control->hidden) continue;
    if (control->greyed && !(forHover && control->hoverWhenGreyed)) continue;
    if (control->Hit(x, y)) return i;
  }
  return -1;
}

// A right-click on a parameter's control, under binding kind 1, shows the host's context menu
// instead. The instance lock is released while that menu waits on the user.
void IGraphics::HandleMouseDown(int x, int y, const IMouseKeys& keys) {
  MutexHolder hold(InstanceLock());
  ResetCapture();
  const int index = ControlAt(x, y, false);
  if (index < 0) return;
  captureIndex_ = index;
  lastMouseX_ = x;
  lastMouseY_ = y;
  IControl* control = controls_.Get(index);
  const int param = control->paramIndex;
  if (plug_ != nullptr && plug_->BindingKind() == 1 && keys.right && param >= 0) {
    ResetCapture();
    MutexReleaser menuWaitsOnAPerson(InstanceLock());
    plug_->ShowParamContextMenu(param, x, y);
    return;
  }
  EndGesture();  // a second button pressed during a drag starts a new edit
  if (param >= 0 && plug_ != nullptr) {
    // Open before the host hears of it: a host that closes the editor from
    // inside its notification ends the edit there.
    gestureParam_ = param;
    plug_->NotifyHostGestureBegin(param);
    if (gestureParam_ != param) return;  // closed meanwhile: the press goes no further
  }
  control->PointerDown(x, y, keys);
  // A modal menu or dialog took the pointer: no release will come for this press.
  if (captureIndex_ != index) EndGesture();
}

// Sends a release at the last known pointer position to the captured control, clearing the capture
// first.
void IGraphics::EndPointerDrag() {
  MutexHolder hold(InstanceLock());
  const int index = captureIndex_;
  const int x = lastMouseX_;
  const int y = lastMouseY_;
  ResetCapture();
  if (index >= 0) controls_.Get(index)->PointerUp(x, y, IMouseKeys{});
  EndGesture();
}

// gestureParam_ is cleared before the host is told, so a re-entrant call sends no second end.
void IGraphics::EndGesture() {
  if (gestureParam_ < 0) return;
  const int param = gestureParam_;
  gestureParam_ = -1;
  if (plug_ != nullptr) plug_->NotifyHostGestureEnd(param);
}

void IGraphics::HandleMouseUp(int x, int y, const IMouseKeys& keys) {
  MutexHolder hold(InstanceLock());
  const int index = ControlAt(x, y, false);
  ResetCapture();
  if (index >= 0) controls_.Get(index)->PointerUp(x, y, keys);
  // Hosts record automation between a begin and its end: an end goes only to
  // the edit a press began, never for a release whose press began none.
  EndGesture();
}

// Moves of zero are dropped. The deltas are measured from the previous drag or press position.
void IGraphics::HandleMouseDrag(int x, int y, const IMouseKeys& keys) {
  MutexHolder hold(InstanceLock());
  if (captureIndex_ < 0) return;
  const int dX = x - lastMouseX_;
  const int dY = y - lastMouseY_;
  if (dX == 0 && dY == 0) return;
  lastMouseX_ = x;
  lastMouseY_ = y;
  controls_.Get(captureIndex_)->PointerDrag(x, y, dX, dY, keys);
}

// Returns true only when the double-click acts as a press: the capture is then set, so a release
// will follow.
bool IGraphics::HandleDoubleClick(int x, int y, const IMouseKeys& keys) {
  MutexHolder hold(InstanceLock());
  ResetCapture();
  const int index = ControlAt(x, y, false);
  if (index < 0) return false;
  IControl* control = controls_.Get(index);
  if (control->doubleClickAsDown) {
    captureIndex_ = index;
    lastMouseX_ = x;
    lastMouseY_ = y;
    control->PointerDown(x, y, keys);
    return true;
  }
  control->PointerDoubleClick(x, y, keys);
  return false;
}

// The newly hovered control gets the hover, and the previously hovered one gets PointerLeft. Over
// empty space nothing changes and hoverIndex_ is kept.
bool IGraphics::HandleMouseHover(int x, int y, const IMouseKeys& keys) {
  if (!trackHover) return false;
  MutexHolder hold(InstanceLock());
  const int index = ControlAt(x, y, true);
  if (index >= 0) {
    lastMouseX_ = x;
    lastMouseY_ = y;
    controls_.Get(index)->PointerHover(x, y, keys);
    if (hoverIndex_ >= 0 && hoverIndex_ != index) {
      if (IControl* left = controls_.Get(hoverIndex_)) left->PointerLeft();
    }
    hoverIndex_ = index;
  }
  return trackHover;
}

void IGraphics::HandleMouseLeave() {
  MutexHolder hold(InstanceLock());
  for (int i = 0; i < controls_.Count(); ++i) controls_.Get(i)->PointerLeft();
  hoverIndex_ = -1;
}

// An index above 0 excludes both the backdrop and no control. The key then falls to keyCatcher, if
// there is one.
bool IGraphics::HandleKeyDown(int x, int y, IEditorKey key) {
  MutexHolder hold(InstanceLock());
  const int index = ControlAt(x, y, false);
  if (index > 0) return controls_.Get(index)->KeyPressed(x, y, key);
  return keyCatcher != nullptr ? keyCatcher->KeyPressed(x, y, key) : false;
}

void IGraphics::HandleMouseWheel(int x, int y, const IMouseKeys& keys, int steps) {
  MutexHolder hold(InstanceLock());
  const int index = ControlAt(x, y, false);
  if (index >= 0) controls_.Get(index)->PointerWheel(x, y, keys, steps);
}

// The capture is reset and the gesture ended before the controls are deleted. The canvas is
// rebuilt at the new size, and no controls are re-added here.
void IGraphics::ChangeSize(int width, int height) {
  width_ = width;
  height_ = height;
  ResetCapture();
  EndGesture();  // its control is about to go
  DeleteControls();
  delete canvas_;
  canvas_ = nullptr;
  PrepareDrawing();
  if (plug_ != nullptr) plug_->EditorSizeChanged(width, height);
}
