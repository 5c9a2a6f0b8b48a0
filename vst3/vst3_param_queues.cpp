/*
 * Builds one cursor per usable queue at construction, each placed on its first readable point. The
 * audio code then alternates NextOffset and ApplyUpTo to render between changes. ApplyUpTo pushes
 * each due point into the plug-in's processor values, and NextOffset reports the earliest pending
 * offset across all cursors.
 */
#include "vst3/vst3_param_queues.h"

#include <algorithm>

ParamQueueWalk::ParamQueueWalk(vst3::IParameterChanges* changes, IPluginVST3& plugin)
    : plugin_(plugin) {
  if (changes == nullptr) return;
  const int queues = changes->getParameterCount();
  for (int i = 0; i < queues && count_ < kMaxQueues; ++i) {
    vst3::IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const vst3::ParamID id = queue->getParameterId();
    // Ids are indices, so an id at or past ParamCount names no parameter; such a queue is skipped
    // without taking a slot.
    if (id >= static_cast<vst3::ParamID>(plugin.ParamCount())) continue;
    Cursor& cursor = cursors_[count_++];
    cursor =
        Cursor{queue, static_cast<int>(id), std::max(queue->getPointCount(), 0), 0, kNoOffset, 0.0};
    Advance(cursor);
  }
}

void ParamQueueWalk::Advance(Cursor& cursor) {
  cursor.nextOffset = kNoOffset;
  while (cursor.next < cursor.points) {
    vst3::int32 offset = 0;
    vst3::ParamValue value = 0.0;
    if (cursor.queue->getPoint(cursor.next, &offset, &value) == vst3::kResultOk) {
      // kNoOffset marks the end: a point there is applied with the last ones.
      cursor.nextOffset = std::clamp<int>(offset, 0, kNoOffset - 1);
      cursor.nextValue = value;
      return;
    }
    // A point that fails to read is skipped; the loop ends at the first readable point or at the
    // queue's end.
    ++cursor.next;
  }
}

void ParamQueueWalk::ApplyUpTo(int offset) {
  for (int i = 0; i < count_; ++i) {
    Cursor& cursor = cursors_[i];
    while (cursor.nextOffset != kNoOffset && cursor.nextOffset <= offset) {
      plugin_.SetProcessorValue(cursor.param, cursor.nextValue);
      ++cursor.next;
      Advance(cursor);
    }
  }
}

int ParamQueueWalk::NextOffset() const {
  int next = kNoOffset;
  // With no cursors, or with every cursor ended, the result stays kNoOffset.
  for (int i = 0; i < count_; ++i) next = std::min(next, cursors_[i].nextOffset);
  return next;
}
