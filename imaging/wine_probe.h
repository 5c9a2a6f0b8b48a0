#pragma once

// True when the process runs under the Wine compatibility layer, whose OS
// text routine the fonts avoid. Probed once per process; always false off
// Windows. Any thread.
bool PIX_IsUnderWine();
