#pragma once
// Allocations that may fail. A buffer sized from a file, a chart or a count
// must not end the program when memory runs out: the caller turns the
// failure into its own result code.
#include <new>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Runs allocate (a resize, reserve, assign or make_unique); false when memory
// ran out (std::bad_alloc) or the size was beyond what a container can hold
// (std::length_error).
template <class Allocate>
bool TryAllocate(Allocate&& allocate) {
  try {
    allocate();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Gives the pages of freed memory back to the system. The C library keeps
// what is freed for later allocations: after large pictures of one size give
// way to pictures of another, the old ones' pages lie below the new ones and
// would stay resident for as long as the program runs.
inline void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
