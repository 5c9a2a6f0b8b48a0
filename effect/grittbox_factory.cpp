/*
 * Creates a Grittbox per host request, returning null when allocation fails.
 */
#include <new>

#include "effect/grittbox.h"

IPluginBinding* CreatePluginInstance(IBindingHost host) {
  return new (std::nothrow) Grittbox(host);
}
