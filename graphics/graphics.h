#pragma once
#include "core/editor_hooks.h"
#include "core/heap_string.h"
#include "core/mutex_lock.h"
#include "core/ptr_list.h"
#include "graphics/control.h"
#include "graphics/editor_records.h"
#include "graphics/menu.h"
#include "imaging/bounds.h"

class IParameter;
class IPluginBase;
class PIX_IBitmap;
class PIX_MemBitmap;
class PIX_SysBitmap;

// The platform-neutral half of the editor: the ordered controls, the canvas
// they paint into, the redraw protocol, pointer and key routing, and the flow
// of values between parameters and controls. A window host supplies the
// abstract operations. Everything runs on the editor thread, except
// PushParamToControls, which a host's parameter change may call on another
// thread under the instance lock. So the controls' values change only under
// that lock: the routing calls (Handle*, EndPointerDrag) and the redraw tick
// take it, and window hosts run their modal menus, dialogs and shell calls
// inside a MutexReleaser, so that no thread waits on a person.
class IGraphics : public IEditorHooks {
 public:
  IGraphics(IPluginBase* plug, int width, int height, int framesPerSecond = 25);
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // ---- Supplied by the window host ----------------------------------------
  // Copies that area of the canvas to the window.
  virtual bool PresentArea(const IBounds& area) = 0;
  // The box of text in the style, as DrawStyledText measures it. Editor thread.
  virtual bool MeasureTextBox(const ITextStyle& style, const char* text, IBounds& box);
  virtual void AbortTextEntry() = 0;
  // Replaces the editor's size: the controls are destroyed and must be attached again.
  virtual void ChangeSize(int width, int height);
  virtual bool HasWindow() { return NativeWindow() != nullptr; }
  virtual const char* BackendName() { return ""; }
  virtual int ShowMessage(const char* text, const char* caption, int type) = 0;
  virtual IMenuList* RunPopupMenu(IMenuList& menu, const IBounds& anchor) = 0;
  virtual void BeginTextEntry(IControl* control, const ITextStyle& style, const IBounds& area,
                              const char* initialText, IParameter* param) = 0;
  virtual void HostFolder(HeapString& out) = 0;
  virtual void LibraryFolder(HeapString& out) = 0;
  virtual void DesktopFolder(HeapString& out) = 0;
  virtual void AppDataFolder(HeapString& out, bool systemWide) = 0;
  virtual void UserAppDataFolder(HeapString& out) = 0;
  virtual void AskForFile(HeapString& fileName, int mode, HeapString& folder,
                          const char* extensions) = 0;
  virtual bool AskForColor(IColorARGB& color, const char* prompt) = 0;
  virtual bool OpenWebAddress(const char* address, const char* caption, const char* confirmation,
                              const char* failure) = 0;
  virtual int ReservedQuery(int, int, int, int) { return 0; }
  void* OpenEditorWindow(void* parent) override = 0;
  virtual void ReservedHookA(void*) {}
  virtual void ReservedHookB() {}
  void CloseEditorWindow() override = 0;
  virtual void* NativeWindow() = 0;
  virtual bool ReadClipboardText(HeapString& out) = 0;
  virtual void ConcealCursor() {}
  virtual void RevealCursor() {}
  virtual void ReservedHookC() = 0;
  // Decodes the image stored in the library under id, or null.
  virtual PIX_MemBitmap* LoadImageResource(int id, const char* fileName) = 0;

  // ---- Composition --------------------------------------------------------
  // Takes ownership; the control goes on top of the others.
  void AttachControl(IControl* control);
  // The background image, below every control whatever the order of calls.
  void AttachBackdrop(int id, const char* fileName);
  void PrepareDrawing() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // ---- Values -------------------------------------------------------------
  void PushParamToControls(int paramIndex, double value, bool normalized) override;
  // Shows a menu or an entry field for a parameter's value.
  void AskParamValue(IControl* control, IParameter* param, const IBounds& area);

  // ---- Drawing ------------------------------------------------------------
  // The union of the dirty controls' rectangles; false when nothing is dirty.
  bool FindDirtyArea(IBounds& area);
  // Paints the controls over area into the canvas, then presents it. Editor
  // thread; window hosts call it under the instance lock (see InstanceLock).
  bool DrawArea(const IBounds& area);
  // One tick of the window host's redraw timer. Editor thread; takes the
  // instance lock, because a host's parameter change may reach the controls
  // from its audio thread meanwhile. Collects the union of the dirty controls
  // and has it repainted through RepaintArea; false when nothing was dirty.
  bool RedrawDirtyArea();
  // The plug-in's instance lock, or null for an editor without a plug-in.
  MutexLock* InstanceLock() const;
  // Draws text into the canvas in rect with the style's font, colour and
  // alignment, or with measureOnly sets rect to the text's box (aligned in
  // the given rect's width, top kept). True for empty text; false when the
  // style's font cannot be made. Editor thread; the font cache's lock is
  // taken to find or add the style's font, which the style then remembers.
  bool DrawStyledText(ITextStyle& style, const char* text, IBounds& rect, bool measureOnly);
  // Composites one frame of a strip into the canvas, clipped to the draw area.
  bool BlitStrip(const IBitmapStrip& strip, const IBounds& destination, int sourceX, int sourceY,
                 const IBlendSpec* blend);

  // ---- Events -------------------------------------------------------------
  // The control under the point (the captured one during a drag), or -1.
  // Editor thread, under the instance lock where values may change.
  int ControlAt(int x, int y, bool forHover);
  // The routing calls: editor thread; each takes the instance lock for its
  // whole run (a host notified from inside may call back on this thread). A
  // press on a control with a parameter begins the host's edit; its release,
  // or whatever cuts the drag short, ends it, exactly once.
  void HandleMouseDown(int x, int y, const IMouseKeys& keys);
  void HandleMouseUp(int x, int y, const IMouseKeys& keys);
  void HandleMouseDrag(int x, int y, const IMouseKeys& keys);
  bool HandleDoubleClick(int x, int y, const IMouseKeys& keys);
  bool HandleMouseHover(int x, int y, const IMouseKeys& keys);
  void HandleMouseLeave();
  bool HandleKeyDown(int x, int y, IEditorKey key);
  // Wheel steps over the control under the point; positive is forward.
  void HandleMouseWheel(int x, int y, const IMouseKeys& keys, int steps);
  // A drag cut short (the window closing or gone, the pointer taken away):
  // the captured control hears a release where the pointer last was and the
  // host the end of its edit. Nothing when no drag or edit is open.
  void EndPointerDrag();

  // ---- State for the window host and tests -------------------------------
  int ControlCount() const { return controls_.Count(); }
  IControl* ControlAtIndex(int index) const { return controls_.Get(index); }
  PIX_SysBitmap* Canvas() const { return canvas_; }
  IPluginBase* Plug() const { return plug_; }
  const IBounds& DrawingArea() const { return drawArea_; }
  int FramesPerSecond() const { return framesPerSecond_; }
  int CaptureIndex() const { return captureIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  void ResetCapture() { captureIndex_ = lastMouseX_ = lastMouseY_ = -1; }

  // Configuration, fixed after construction.
  bool trackHover = false;
  bool strictDrawing = true;
  bool showTooltips = false;
  IControl* keyCatcher = nullptr;  // owned

 protected:
  // Editor thread, under the instance lock: gets area onto the screen now. The
  // default draws it at once; a window system that paints through its own
  // paint requests asks for one instead and paints from there.
  virtual void RepaintArea(const IBounds& area) { DrawArea(area); }

  bool cursorHidden_ = false;
  int savedCursorX_ = -1;
  int savedCursorY_ = -1;

 private:
  // Tells the host that the edit begun by the last press is over, if one is open.
  void EndGesture();
  void DrawStrict(const IBounds& area);
  void DrawDirtyControls();
  void DeleteControls();

  MutexLock lock_;
  PtrList<IControl> controls_{4096};
  IPluginBase* plug_;
  IBounds drawArea_;
  PIX_SysBitmap* canvas_ = nullptr;
  int width_;
  int height_;
  int framesPerSecond_;
  int captureIndex_ = -1;
  int hoverIndex_ = -1;
  int gestureParam_ = -1;  // parameter whose edit a press began, until its release
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
};
