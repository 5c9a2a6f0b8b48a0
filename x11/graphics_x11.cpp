#include "x11/graphics_x11.h"

#include "graphics/image_resource.h"
#include "platform/embedded_resources.h"

IGraphicsX11::IGraphicsX11(IPluginBase* plug, int width, int height, int framesPerSecond)
    : IGraphics(plug, width, height, framesPerSecond) {}

IGraphicsX11::~IGraphicsX11() {
  CloseEditorWindow();
}

bool IGraphicsX11::PresentArea(const IBounds&) {
  return true;
}
int IGraphicsX11::ShowMessage(const char*, const char*, int) {
  return 0;
}
IMenuList* IGraphicsX11::RunPopupMenu(IMenuList&, const IBounds&) {
  return nullptr;
}
void IGraphicsX11::BeginTextEntry(IControl*, const ITextStyle&, const IBounds&, const char*,
                                  IParameter*) {}
void IGraphicsX11::HostFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsX11::LibraryFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsX11::DesktopFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsX11::AppDataFolder(HeapString& out, bool) {
  out.Set("");
}
void IGraphicsX11::UserAppDataFolder(HeapString& out) {
  out.Set("");
}
void IGraphicsX11::AskForFile(HeapString& fileName, int, HeapString&, const char*) {
  fileName.Set("");
}
bool IGraphicsX11::AskForColor(IColorARGB&, const char*) {
  return false;
}
bool IGraphicsX11::OpenWebAddress(const char*, const char*, const char*, const char*) {
  return false;
}
void* IGraphicsX11::OpenEditorWindow(void*) {
  return nullptr;
}
void IGraphicsX11::CloseEditorWindow() {}
bool IGraphicsX11::ReadClipboardText(HeapString& out) {
  out.Set("");
  return false;
}

PIX_MemBitmap* IGraphicsX11::LoadImageResource(int id, const char* fileName) {
  if (!IsPngResourceName(fileName)) return nullptr;
  const EmbeddedResource* resource = FindEmbeddedResource("PNG", id);
  if (resource == nullptr) return nullptr;
  return DecodeImageResource(resource->data, resource->size);
}
