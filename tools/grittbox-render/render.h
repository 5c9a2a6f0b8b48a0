#pragma once
#include "tools/grittbox-render/render_options.h"

// Exit statuses, as the usage text lists them.
enum RenderStatus {
  kRenderDone = 0,
  kRenderFileFailed =
      1,  // a file could not be read, written or used: input, output, preset, plug-in
  kRenderUsageError = 2,  // the command line asks for something impossible
};

// Renders options.input through the plug-in into options.output, after
// loading and saving presets as asked; with no input, only the presets.
// Reports failures and warnings on standard error, one line each prefixed by
// program, and unless quiet a summary line after the render. Main thread.
RenderStatus Render(const RenderOptions& options, const char* program);
