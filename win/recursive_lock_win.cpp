/*
 * Backs OsRecursiveLock with a Win32 critical section built in the lock's own storage, which a
 * thread holding it may enter again. Create must precede every take; destroy must follow the last
 * release.
 */
#include <windows.h>

#include <new>

#include "platform/recursive_lock.h"

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(OsRecursiveLock::storage),
              "lock storage too small");

namespace {
CRITICAL_SECTION* Section(OsRecursiveLock& lock) {
  // Launder reaches the section placed in storage by OsLockCreate.
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(lock.storage));
}
}  // namespace

void OsLockCreate(OsRecursiveLock& lock) {
  InitializeCriticalSection(new (lock.storage) CRITICAL_SECTION);
}
void OsLockDestroy(OsRecursiveLock& lock) {
  DeleteCriticalSection(Section(lock));
}
void OsLockTake(OsRecursiveLock& lock) {
  EnterCriticalSection(Section(lock));
}
void OsLockRelease(OsRecursiveLock& lock) {
  LeaveCriticalSection(Section(lock));
}
uintptr_t OsCallingThreadId() {
  return GetCurrentThreadId();  // 0 is no running thread's
}
