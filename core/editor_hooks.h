#pragma once

// What the plug-in core and its binding need of an editor. The editor's
// graphics core implements it; the core owns the editor and deletes it
// through this interface.
class IEditorHooks {
 public:
  virtual ~IEditorHooks() = default;
  // Hands a parameter's value (normalized, or real when normalized is false)
  // to the controls bound to it. Called under the instance lock.
  virtual void PushParamToControls(int paramIndex, double value, bool normalized) = 0;
  // Makes the drawing surface for the editor's current size. Editor thread.
  virtual void PrepareDrawing() = 0;
  // The editor's size in pixels, which the binding reports to the host. Any thread.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The host's editor calls, on its user-interface thread under the instance
  // lock. Opening shows the editor inside the host's window (a native window
  // handle, or an X11 window id carried in the pointer) and returns the
  // editor's own window, or null when none could be made.
  virtual void* OpenEditorWindow(void* /*parent*/) { return nullptr; }
  virtual void CloseEditorWindow() {}
  // The host's idle call while the editor is open. Window hosts with a timer
  // of their own need nothing here; others handle their events and redraw.
  virtual void IdleEditorWindow() {}
  // For bindings whose hosts give no idle call but run a loop of their own
  // (timers and descriptor watches): how often the window host wants
  // IdleEditorWindow, in ms, 0 when it keeps a timer of its own; and, while the
  // window is open, a descriptor that becomes readable when its events wait
  // (IdleEditorWindow handles them), -1 for none. Editor thread.
  virtual int IdlePeriodMs() const { return 0; }
  virtual int EventDescriptor() const { return -1; }
};
