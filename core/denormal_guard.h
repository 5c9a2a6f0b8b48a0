#pragma once
#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86_FP)
#include <xmmintrin.h>
#define GRITTBOX_HAS_MXCSR 1
#endif

// Scoped holder for the processing entries of every binding: while it lives,
// SSE arithmetic flushes denormal results to zero and reads denormal operands
// as zero, so decaying tails never cost a hundred times a normal sample. The
// caller's control word comes back exactly as it was, on every way out. Any
// thread; takes no lock. Outputs for normal numbers are unchanged.
class DenormalGuard {
 public:
#if defined(GRITTBOX_HAS_MXCSR)
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  DenormalGuard() : saved_(_mm_getcsr()) {
    _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
  }
  ~DenormalGuard() {
    _mm_setcsr(saved_);
  }

 private:
  unsigned saved_;
#else
  DenormalGuard() {}
#endif

 public:
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;
};
