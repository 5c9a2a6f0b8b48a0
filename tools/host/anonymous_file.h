#pragma once
#include <string>

// A temporary file without a name, in the system's temporary folder ($TMPDIR,
// else /tmp): nothing is left behind however the process ends. The open
// descriptor, or -1 with error telling why.
int OpenAnonymousFile(std::string& error);

// Copies everything from fd `from` (read to its end) to fd `to`; the reason
// it failed, or an empty text.
std::string CopyDescriptor(int from, int to);
