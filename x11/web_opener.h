#pragma once

// Opening a web address with the desktop's opener (xdg-open), in a process of
// its own, without waiting for the browser. Any thread.

// True for an http or https address with something after the scheme and no
// control characters: only those go to the opener, so a link can never make
// it open a local file or read an option.
bool IsWebAddress(const char* address);

// Starts the opener on address and returns at once. False when the address is
// no web address, no opener is on the PATH, or the process could not be started.
bool OpenWithDesktopOpener(const char* address);
