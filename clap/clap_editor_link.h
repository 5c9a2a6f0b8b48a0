#pragma once
// The editor's life inside a CLAP host's window: its window host's tick runs
// on the host's timer and descriptor watch (clap_editor_ticks.cpp). All on the
// main thread, under the instance lock.

class IPluginCLAP;

// Registers the host's timer at the window host's idle period and watches the
// window's event descriptor, when the host offers each and the window needs
// them. Does nothing while no window is open or the tick already runs.
void StartEditorTicks(IPluginCLAP& plugin);
// Unregisters both; the window stays.
void StopEditorTicks(IPluginCLAP& plugin);
// One tick: the window's events and a repaint when due. When the window went
// away underneath (the server destroyed it with the host's), the tick stops
// and the host hears that the editor closed.
void TickEditor(IPluginCLAP& plugin);
// Closes the window, stops the tick and forgets the editor's creation.
void DestroyEditor(IPluginCLAP& plugin);
