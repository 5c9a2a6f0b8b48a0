#include <cstring>

#include "platform/embedded_resources.h"

namespace {
// A binary links a handful of generated tables at most; they register during
// static initialisation, before any thread could look one up.
constexpr int kMaxTables = 8;
struct Tables {
  const EmbeddedResource* table[kMaxTables];
  int count[kMaxTables];
  int used;
};
Tables tables{};  // constant-initialised, so ready before any registration
}  // namespace

void RegisterEmbeddedResources(const EmbeddedResource* table, int count) {
  if (table == nullptr || count <= 0 || tables.used == kMaxTables) return;
  tables.table[tables.used] = table;
  tables.count[tables.used] = count;
  ++tables.used;
}

const EmbeddedResource* FindEmbeddedResource(const char* type, int id) {
  if (type == nullptr) return nullptr;
  for (int t = 0; t < tables.used; ++t) {
    for (int i = 0; i < tables.count[t]; ++i) {
      const EmbeddedResource& resource = tables.table[t][i];
      if (resource.id == id && std::strcmp(resource.type, type) == 0) return &resource;
    }
  }
  return nullptr;
}
