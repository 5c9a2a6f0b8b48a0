#pragma once
#include <lv2/ui/ui.h>

#include <cstdint>

// The UI's side of LV2UI_Descriptor. Every call comes on the host's UI
// thread; each takes the UI instance's lock where it touches the editor.

// Null (refused) for a plug-in not ours, a null feature list, no ui:parent to
// embed in, no write function or widget to fill, no X display or no memory.
// Otherwise the editor is open in the parent, *widget is its X11 window and
// its size has gone to the host through ui:resize.
LV2UI_Handle LV2UIInstantiate(const LV2UI_Descriptor* descriptor, const char* pluginUri,
                              const char* bundlePath, LV2UI_Write_Function write,
                              LV2UI_Controller controller, LV2UI_Widget* widget,
                              const LV2_Feature* const* features);
// Closes the window and its connection to the X server, then frees the UI.
void LV2UICleanup(LV2UI_Handle ui);
// A control port's value from the host (float protocol), painted by the next idle.
void LV2UIPortEvent(LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format,
                    const void* buffer);
// ui:idleInterface: handles the window's events and repaints when a frame is
// due. 0: the embedded UI is never closed on its own.
int LV2UIIdle(LV2UI_Handle ui);
// ui:idleInterface, null for anything else.
const void* LV2UIExtensionData(const char* uri);
