#pragma once
#include <atomic>

#include "platform/recursive_lock.h"

// A recursive lock: the thread that holds it may take it again; every take is
// matched by one release. Any thread.
class MutexLock {
 public:
  MutexLock() { OsLockCreate(lock_); }
  ~MutexLock() { OsLockDestroy(lock_); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void Take() {
    OsLockTake(lock_);
    if (holds_++ == 0) owner_.store(OsCallingThreadId(), std::memory_order_relaxed);
  }
  void Release() {
    if (--holds_ == 0) owner_.store(kNoThread, std::memory_order_relaxed);
    OsLockRelease(lock_);
  }
  // Whether the calling thread holds the lock. Any thread: only the owner
  // ever stores its own id, and clears it before letting go.
  bool HeldByCaller() const {
    return owner_.load(std::memory_order_relaxed) == OsCallingThreadId();
  }

 private:
  friend class MutexReleaser;

  // No thread-local storage here: a plug-in library unloaded before its
  // host exits must leave no thread-local block behind for the host's
  // runtime to walk.
  static constexpr uintptr_t kNoThread = 0;

  OsRecursiveLock lock_;
  int holds_ = 0;  // the owner's takes; changed only under the lock
  std::atomic<uintptr_t> owner_{kNoThread};
};

// Holds a lock for the life of a scope, released on every way out. A holder
// given no lock does nothing.
class MutexHolder {
 public:
  explicit MutexHolder(MutexLock* lock) : lock_(lock) {
    if (lock_ != nullptr) lock_->Take();
  }
  explicit MutexHolder(MutexLock& lock) : MutexHolder(&lock) {}
  ~MutexHolder() {
    if (lock_ != nullptr) lock_->Release();
  }
  MutexHolder(const MutexHolder&) = delete;
  MutexHolder& operator=(const MutexHolder&) = delete;

 private:
  MutexLock* lock_;
};

// Lets go of every hold the calling thread has on a lock for the life of a
// scope and takes them all back at its end, for waits that must not block
// other threads: a modal menu, a dialog, a shell call, where the wait is on a
// person. Whatever the lock guards must be read afresh afterwards. Does
// nothing for a thread that does not hold the lock, or for no lock.
class MutexReleaser {
 public:
  explicit MutexReleaser(MutexLock* lock) {
    if (lock == nullptr || !lock->HeldByCaller()) return;
    lock_ = lock;
    holds_ = lock->holds_;
    for (int i = 0; i < holds_; ++i) lock_->Release();
  }
  ~MutexReleaser() {
    for (int i = 0; i < holds_; ++i) lock_->Take();
  }
  MutexReleaser(const MutexReleaser&) = delete;
  MutexReleaser& operator=(const MutexReleaser&) = delete;

 private:
  MutexLock* lock_ = nullptr;
  int holds_ = 0;
};
