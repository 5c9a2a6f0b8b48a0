#include "win/graphics_win.h"

#include "graphics/image_resource.h"

IGraphicsWin::IGraphicsWin(IPluginBase* plug, int width, int height, int framesPerSecond)
    : IGraphics(plug, width, height, framesPerSecond) {}

IGraphicsWin::~IGraphicsWin() {
  CloseEditorWindow();
}

bool IGraphicsWin::PresentArea(const IBounds&) {
  return true;
}
void IGraphicsWin::AbortTextEntry() {}
int IGraphicsWin::ShowMessage(const char*, const char*, int) {
  return 0;
}
IMenuList* IGraphicsWin::RunPopupMenu(IMenuList&, const IBounds&) {
  return nullptr;
}
void IGraphicsWin::BeginTextEntry(IControl*, const ITextStyle&, const IBounds&, const char*,
                                  IParameter*) {}
void IGraphicsWin::HostFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsWin::LibraryFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsWin::DesktopFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsWin::AppDataFolder(HeapString& out, bool) {
  out.Set("");
}
void IGraphicsWin::UserAppDataFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsWin::AskForFile(HeapString& fileName, int, HeapString&, const char*) {
  fileName.Set("");
}
bool IGraphicsWin::AskForColor(IColorARGB&, const char*) {
  return false;
}
bool IGraphicsWin::OpenWebAddress(const char*, const char*, const char*, const char*) {
  return false;
}
void* IGraphicsWin::OpenEditorWindow(void*) {
  return nullptr;
}
void IGraphicsWin::CloseEditorWindow() {}
bool IGraphicsWin::ReadClipboardText(HeapString& out) {
  out.Set("");
  return false;
}

PIX_MemBitmap* IGraphicsWin::LoadImageResource(int id, const char* fileName) {
  if (!IsPngResourceName(fileName)) return nullptr;
  HRSRC found = FindResourceA(moduleHandle, MAKEINTRESOURCEA(id), "PNG");
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(moduleHandle, found);
  HGLOBAL loaded = LoadResource(moduleHandle, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  return DecodeImageResource(static_cast<const uint8_t*>(bytes), size);
}
