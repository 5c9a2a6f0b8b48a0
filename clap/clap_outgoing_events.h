#pragma once
#include <cstdint>

#include "core/mutex_lock.h"

// What the editor tells the host about a parameter, waiting for the next
// process or flush call to carry it out as events. Hosts may let many edits
// pass before they collect (a stopped transport), so each parameter keeps only
// what the host still needs to hear: a gesture's begin, the latest value, and
// the end; an end followed by a new begin before delivery joins the two
// gestures into one. Bounded by the parameter count, whatever the user does.
class ClapOutgoingEvents {
 public:
  static constexpr int kMaxParams = 64;

  // What Deliver hands out, in this order per parameter.
  enum Kind { kGestureBegin, kValue, kGestureEnd };

  // Construction: parameters beyond kMaxParams are never queued.
  explicit ClapOutgoingEvents(int paramCount);

  // The editor's side. Any thread; takes the queue's own lock briefly. Each
  // returns whether the edit happened outside a gesture of that parameter.
  void GestureBegin(int index);
  bool Value(int index, double value);
  void GestureEnd(int index);

  // Whether anything waits. Any thread.
  bool Pending();

  // Hands every waiting event to send(kind, index, value), parameter by
  // parameter; send returns false when the host could not take it, and that
  // event and the rest stay for the next call. Audio thread, or the main
  // thread while inactive; takes the queue's own lock.
  template <typename Send>
  void Deliver(Send send);

 private:
  struct Slot {
    bool beginPending = false;
    bool valuePending = false;
    bool endPending = false;
    bool editorInGesture = false;  // the editor began and has not ended
    bool hostInGesture = false;    // the host heard a begin and no end yet
    double value = 0.0;
  };
  Slot* SlotAt(int index) { return index >= 0 && index < count_ ? &slots_[index] : nullptr; }

  MutexLock lock_;
  Slot slots_[kMaxParams];
  int count_;
};

template <typename Send>
void ClapOutgoingEvents::Deliver(Send send) {
  MutexHolder hold(lock_);
  for (int i = 0; i < count_; ++i) {
    Slot& slot = slots_[i];
    if (slot.beginPending) {
      if (!slot.hostInGesture) {
        if (!send(kGestureBegin, i, 0.0)) return;
        slot.hostInGesture = true;
      }
      slot.beginPending = false;
    }
    if (slot.valuePending) {
      if (!send(kValue, i, slot.value)) return;
      slot.valuePending = false;
    }
    if (slot.endPending) {
      if (slot.hostInGesture) {
        if (!send(kGestureEnd, i, 0.0)) return;
        slot.hostInGesture = false;
      }
      slot.endPending = false;
    }
  }
}
