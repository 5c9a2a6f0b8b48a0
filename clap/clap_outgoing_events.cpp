/*
 * The editor's side of the outgoing queue. Each method takes the queue's lock, finds the
 * parameter's slot and sets flags that Deliver later turns into events. Indices outside 0 to
 * count_-1 have no slot and are ignored.
 */
#include "clap/clap_outgoing_events.h"

#include <algorithm>

ClapOutgoingEvents::ClapOutgoingEvents(int paramCount)
    : count_(std::clamp(paramCount, 0, kMaxParams)) {}

void ClapOutgoingEvents::GestureBegin(int index) {
  MutexHolder hold(lock_);
  Slot* slot = SlotAt(index);
  if (slot == nullptr) return;
  slot->editorInGesture = true;
  if (slot->endPending) {
    slot->endPending = false;  // the host still hears the earlier gesture: it goes on
  } else {
    slot->beginPending = true;
  }
}

bool ClapOutgoingEvents::Value(int index, double value) {
  MutexHolder hold(lock_);
  Slot* slot = SlotAt(index);
  if (slot == nullptr) return false;
  slot->value = value;
  slot->valuePending = true;
  // Inside a gesture this returns false: after GestureBegin(3), Value(3, 0.5) returns false.
  return !slot->editorInGesture;
}

void ClapOutgoingEvents::GestureEnd(int index) {
  MutexHolder hold(lock_);
  Slot* slot = SlotAt(index);
  if (slot == nullptr) return;
  slot->editorInGesture = false;
  // The end is queued even if the begin was never delivered; Deliver sends an end only when the
  // host heard a begin.
  slot->endPending = true;
}

bool ClapOutgoingEvents::Pending() {
  MutexHolder hold(lock_);
  for (int i = 0; i < count_; ++i) {
    const Slot& slot = slots_[i];
    if (slot.beginPending || slot.valuePending || slot.endPending) return true;
  }
  return false;
}
