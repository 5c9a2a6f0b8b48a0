/*
 * Implements the recursive lock with POSIX threads: OsLockCreate builds a recursive pthread mutex
 * inside the opaque storage, and the other calls reach it through Mutex. Create must come before
 * any take and Destroy after the last release; a thread may take the lock again and releases once
 * per take.
 */
#include <pthread.h>

#include <new>

#include "platform/recursive_lock.h"

// The build fails if this platform's mutex would not fit the opaque storage.
static_assert(sizeof(pthread_mutex_t) <= sizeof(OsRecursiveLock::storage),
              "lock storage too small");

namespace {
pthread_mutex_t* Mutex(OsRecursiveLock& lock) {
  // The launder is there so the storage can be read as the mutex that placement new built there in
  // OsLockCreate.
  return std::launder(reinterpret_cast<pthread_mutex_t*>(lock.storage));
}
}  // namespace

void OsLockCreate(OsRecursiveLock& lock) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (lock.storage) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void OsLockDestroy(OsRecursiveLock& lock) {
  pthread_mutex_destroy(Mutex(lock));
}
void OsLockTake(OsRecursiveLock& lock) {
  pthread_mutex_lock(Mutex(lock));
}
void OsLockRelease(OsRecursiveLock& lock) {
  pthread_mutex_unlock(Mutex(lock));
}
uintptr_t OsCallingThreadId() {
  // The thread's own record: never null while the thread runs.
  return static_cast<uintptr_t>(pthread_self());
}
