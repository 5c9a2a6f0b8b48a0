#pragma once
#include <climits>

#include "vst3/plugin_vst3.h"
#include "vst3/vst3_abi.h"

// Walks one block's parameter changes from the host in offset order, so the
// block can be rendered in pieces that each start where a value changes. The
// host's queues are followed in place: nothing is allocated. Offsets below 0
// count as 0; offsets at or past the block's end apply after its last piece,
// so the value holds for the next block. Points a queue cannot give, queues of
// ids we do not have and queues beyond the first kMaxQueues are passed over.
// Audio thread, under the instance lock.
class ParamQueueWalk {
 public:
  static constexpr int kMaxQueues = 64;
  static constexpr int kNoOffset = INT_MAX;

  ParamQueueWalk(vst3::IParameterChanges* changes, IPluginVST3& plugin);

  // Applies every point not applied yet whose offset is at most offset.
  void ApplyUpTo(int offset);
  // Applies every remaining point.
  void ApplyAll() { ApplyUpTo(kNoOffset); }
  // The smallest offset of a point not applied yet; kNoOffset when none.
  int NextOffset() const;

 private:
  struct Cursor {
    vst3::IParamValueQueue* queue;
    int param;
    int points;
    int next;          // index of the next point to apply
    int nextOffset;    // its offset, or kNoOffset past the last point
    double nextValue;  // its value
  };
  // Moves the cursor to its next readable point.
  static void Advance(Cursor& cursor);

  IPluginVST3& plugin_;
  Cursor cursors_[kMaxQueues];
  int count_ = 0;
};
