/*
 * Hosts the editor in an XCB child window. It opens the window, reopens it in place and closes it,
 * keeping a staging buffer sized for the window's pixel format. Dirty parts of the canvas are
 * copied into the window through that buffer. CloseWindow is the one teardown path: it frees the
 * owned window and resets the exposed area, the click history and the staging buffer together.
 * Message boxes, menus, text entry, file and colour dialogs and the clipboard return empty results
 * here. Folders, web addresses and images go to helper functions.
 */
#include "x11/graphics_x11.h"

#include <algorithm>
#include <new>

#include "graphics/image_resource.h"
#include "imaging/sys_bitmap.h"
#include "platform/embedded_resources.h"
#include "x11/user_folders.h"
#include "x11/web_opener.h"
#include "x11/x11_image_upload.h"
#include "x11/x11_window.h"

IGraphicsX11::IGraphicsX11(IPluginBase* plug, int width, int height, int framesPerSecond)
    : IGraphics(plug, width, height, framesPerSecond) {}

IGraphicsX11::~IGraphicsX11() {
  // The plug-in is being destroyed: no host notifications any more.
  CloseWindow(false);
}

void* IGraphicsX11::OpenEditorWindow(void* parent) {
  // The parent handle carries a 32-bit X window id; 0 means no parent, so null is returned.
  const auto parentId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
  if (parentId == 0) return nullptr;
  int x = 0, y = 0, width = Width(), height = Height();
  if (window_ != nullptr) {
    // Opening again in the same parent replaces the window at the same offset
    // and size; in another parent it starts afresh.
    if (window_->parent == parentId) {
      // A reopen in the same parent keeps the earlier window's offset and size; otherwise the
      // window starts at (0, 0) at the editor's size.
      X11WindowOffsetIn(*window_, parentId, x, y);
      X11WindowSize(*window_, width, height);
    }
    // The old window is closed with a drag end, so the host hears that its edit is over.
    CloseWindow(true);
  }
  // A failed allocation returns null instead of throwing.
  auto* window = new (std::nothrow) X11EditorWindow;
  if (window == nullptr) return nullptr;
  if (!OpenX11EditorWindow(parentId, x, y, width, height, *window)) {
    delete window;
    return nullptr;
  }
  window_ = window;
  // The buffer must cover both the window and the canvas. A 400 by 300 window with a 500 by 200
  // editor gives rows 500 pixels wide, 300 rows deep. On failure the window closes without a word
  // to the host.
  if (!ResizeStaging(std::max(width, Width()), std::max(height, Height()))) {
    CloseWindow(false);
    return nullptr;
  }
  // The first tick repaints everything.
  for (int i = 0; i < ControlCount(); ++i) ControlAtIndex(i)->MarkDirty(false);
  frameDeadline_.Restart();
  return NativeWindow();
}

void IGraphicsX11::CloseEditorWindow() {
  CloseWindow(true);
}

void IGraphicsX11::CloseWindow(bool endDrag) {
  if (window_ == nullptr) return;
  ReleasePointer(XCB_CURRENT_TIME);
  if (endDrag) {
    EndPointerDrag();
    if (window_ == nullptr) return;  // the host closed us from inside that notification
  }
  RevealCursor();
  CloseX11EditorWindow(*window_);
  delete window_;
  window_ = nullptr;
  // A later open starts with no exposed area, no click history and no staging buffer.
  exposed_ = IBounds{};
  clicks_ = X11ClickHistory{};
  staging_.Release();
}

void* IGraphicsX11::NativeWindow() {
  // The X window id returned as a pointer, the reverse of the parent conversion in
  // OpenEditorWindow.
  return window_ != nullptr ? reinterpret_cast<void*>(uintptr_t(window_->window)) : nullptr;
}

void IGraphicsX11::ChangeSize(int width, int height) {
  // An unchanged size does nothing, so the core is not resized either.
  if (width == Width() && height == Height()) return;
  IGraphics::ChangeSize(width, height);
  if (window_ == nullptr) return;
  const uint32_t size[] = {uint32_t(width), uint32_t(height)};
  xcb_configure_window(window_->connection, window_->window,
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(window_->connection);
  // When the staging buffer cannot grow, the window closes without a host notification.
  if (!ResizeStaging(width, height)) CloseWindow(false);
}

bool IGraphicsX11::ResizeStaging(int width, int height) {
  // Row bytes for the window's format times height; a window must be open.
  return staging_.Resize(X11RowBytes(window_->format, width) * height) != nullptr;
}

bool IGraphicsX11::PresentArea(const IBounds& area) {
  PIX_SysBitmap* canvas = Canvas();
  if (window_ == nullptr || canvas == nullptr || canvas->PixelData() == nullptr) return false;
  // Dirty rectangles may reach past the editor's edges; only the canvas exists.
  const IBounds inside{std::max(area.left, 0), std::max(area.top, 0),
                       std::min(area.right, canvas->PixelWidth()),
                       std::min(area.bottom, canvas->PixelHeight())};
  // Nothing left after clipping still counts as presented.
  if (inside.Width() <= 0 || inside.Height() <= 0) return true;
  return PutCanvasArea(*window_, canvas->PixelData(), canvas->RowPixels(), inside, staging_);
}

// No box is shown, and 0 is returned.
int IGraphicsX11::ShowMessage(const char*, const char*, int) {
  return 0;
}

IMenuList* IGraphicsX11::RunPopupMenu(IMenuList&, const IBounds&) {
  return nullptr;
}

void IGraphicsX11::BeginTextEntry(IControl*, const ITextStyle&, const IBounds&, const char*,
                                  IParameter*) {}

void IGraphicsX11::AskForFile(HeapString& fileName, int, HeapString&, const char*) {
  fileName.Set("");
}

bool IGraphicsX11::AskForColor(IColorARGB&, const char*) {
  return false;
}

bool IGraphicsX11::ReadClipboardText(HeapString& out) {
  out.Set("");
  return false;
}

bool IGraphicsX11::OpenWebAddress(const char* address, const char*, const char* confirmation,
                                  const char*) {
  // A confirmation cannot be asked here, so any confirmation text declines.
  if (confirmation != nullptr) return false;
  return OpenWithDesktopOpener(address);
}

void IGraphicsX11::HostFolder(HeapString& out) {
  FindHostFolder(out);
}

void IGraphicsX11::LibraryFolder(HeapString& out) {
  FindLibraryFolder(out);
}

void IGraphicsX11::DesktopFolder(HeapString& out) {
  FindDesktopFolder(out);
}

void IGraphicsX11::AppDataFolder(HeapString& out, bool systemWide) {
  FindAppDataFolder(out, systemWide);
}

void IGraphicsX11::UserAppDataFolder(HeapString& out) {
  FindAppDataFolder(out, false);
}

PIX_MemBitmap* IGraphicsX11::LoadImageResource(int id, const char* fileName) {
  if (!IsPngResourceName(fileName)) return nullptr;
  // Images come from resources embedded in the library, found by type "PNG" and id.
  const EmbeddedResource* resource = FindEmbeddedResource("PNG", id);
  if (resource == nullptr) return nullptr;
  return DecodeImageResource(resource->data, resource->size);
}
