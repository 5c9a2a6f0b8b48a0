#include "core/host_param.h"

#include <cmath>

#include "core/mutex_lock.h"
#include "core/plugin_base.h"

bool SetParamFromHost(IPluginBase& plugin, int index, double normalized) {
  MutexHolder hold(plugin.Lock());
  IParameter* param = plugin.ParamAt(index);
  // A value that is not a number has no place in any range: ignore it.
  if (param == nullptr || std::isnan(normalized)) return false;
  const double held = HostNormalized(normalized);
  if (plugin.Editor() != nullptr) plugin.Editor()->PushParamToControls(index, held, true);
  param->SetFromNormalized(held);
  plugin.ParamChanged(index);
  return true;
}
