#pragma once
#include <cstdint>

// Off Windows, a library has no resource section: the build turns each
// resource file into bytes inside the binary (cmake/resources.cmake), and this
// table answers lookups the way FindResource does on Windows.
struct EmbeddedResource {
  const char* type;  // such as "PNG"
  int id;
  const uint8_t* data;
  int32_t size;
};

// Called by the generated sources' static initialisers, once per table; the
// table must outlive the binary's use of it.
void RegisterEmbeddedResources(const EmbeddedResource* table, int count);
// The resource of that type and numeric id built into this binary, or null.
// Any thread, once static initialisation is over.
const EmbeddedResource* FindEmbeddedResource(const char* type, int id);
