/*
 * Constructs and tears down the Windows editor host, hides the pointer and restores it, and loads
 * PNG images from the plug-in library's resources.
 */
#include "win/graphics_win.h"

#include "graphics/image_resource.h"

IGraphicsWin::IGraphicsWin(IPluginBase* plug, int width, int height, int framesPerSecond)
    : IGraphics(plug, width, height, framesPerSecond) {}

// The window goes first, then the class it used is given up, then the stored class name.
IGraphicsWin::~IGraphicsWin() {
  // The plug-in is being destroyed: no host notifications any more.
  DestroyEditorWindow();
  ReleaseLostWindowClass();
  mainWindowClass.Release();
}

void IGraphicsWin::ConcealCursor() {
  // ShowCursor keeps a display counter, so this guard and the one in RevealCursor keep hides and
  // shows paired.
  if (cursorHidden_) return;
  POINT where{};
  GetCursorPos(&where);
  savedCursorX_ = where.x;
  savedCursorY_ = where.y;
  ShowCursor(FALSE);
  cursorHidden_ = true;
}

void IGraphicsWin::RevealCursor() {
  if (!cursorHidden_) return;
  // The pointer returns to where it stood when it was hidden.
  SetCursorPos(savedCursorX_, savedCursorY_);
  ShowCursor(TRUE);
  cursorHidden_ = false;
}

PIX_MemBitmap* IGraphicsWin::LoadImageResource(int id, const char* fileName) {
  if (!IsPngResourceName(fileName)) return nullptr;
  // The image is looked up in this library, not the host, by type "PNG" and the given id.
  HRSRC found = FindResourceA(moduleHandle, MAKEINTRESOURCEA(id), "PNG");
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(moduleHandle, found);
  HGLOBAL loaded = LoadResource(moduleHandle, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  return DecodeImageResource(static_cast<const uint8_t*>(bytes), size);
}
