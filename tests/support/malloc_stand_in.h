// Stands in for malloc, calloc, realloc and free, to refuse an allocation
// on purpose, answer zero-byte requests with null, or count the blocks taken and held. Include it
// in exactly one file of a test executable: the definitions replace the C library's for the whole
// process, the libraries it loads included. The sanitizers' allocators need the real ones, so under
// them nothing is replaced (KIT_MALLOC_STAND_IN 0) and the tests that rely on it skip, as they do
// on Windows, saying why (KIT_NO_MALLOC_STAND_IN).
#pragma once

#include <cstddef>
#include <cstdlib> // the C library's declarations first, which the definitions match

#if defined(__SANITIZE_ADDRESS__)
#define KIT_MALLOC_STAND_IN 0
#define KIT_NO_MALLOC_STAND_IN "malloc cannot be replaced under the sanitizers"
#elif defined(_WIN32)
// Each DLL's allocations go to the system C runtime it imports, whatever the
// program defines.
#define KIT_MALLOC_STAND_IN 0
#define KIT_NO_MALLOC_STAND_IN "on Windows a program cannot stand in for the malloc its DLLs import"
#else
#define KIT_MALLOC_STAND_IN 1
#define KIT_NO_MALLOC_STAND_IN ""
#endif

namespace kit_test {

struct malloc_watch {
  bool armed;            // refuse the allocation after allocations_left more
  long allocations_left; // while armed
  bool refused;          // an allocation was refused since arming
  bool tracking;         // count the blocks taken and given back
  long live_blocks;
  long blocks_taken; // while tracking: the blocks taken (malloc, calloc, realloc of null)
  // Zero-byte requests answer null, as a C library may: malloc(0), calloc
  // with a zero count or size, and realloc(block, 0), which frees block.
  bool zero_is_null;
};

inline malloc_watch watch;

// Arms the stand-in: the allocation after N more is refused, and every
// one after it.
inline void refuse_after(long n) {
  watch.refused = false;
  watch.allocations_left = n;
  watch.armed = true;
}

inline void stop_refusing() {
  watch.armed = false;
}

} // namespace kit_test

#if KIT_MALLOC_STAND_IN
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);
extern "C" void __libc_free(void *block);

namespace kit_test {

inline bool refuse() {
  if (!watch.armed)
    return false;
  if (watch.allocations_left-- > 0)
    return false;
  watch.refused = true;
  return true;
}

inline void note_taken(const void *block) {
  if (watch.tracking && block != nullptr) {
    watch.live_blocks++;
    watch.blocks_taken++;
  }
}

} // namespace kit_test

extern "C" void *malloc(size_t size) {
  if (kit_test::refuse() || (size == 0 && kit_test::watch.zero_is_null))
    return nullptr;
  void *block = __libc_malloc(size);
  kit_test::note_taken(block);
  return block;
}

extern "C" void *calloc(size_t count, size_t size) {
  if (kit_test::refuse() || ((count == 0 || size == 0) && kit_test::watch.zero_is_null))
    return nullptr;
  void *block = __libc_calloc(count, size);
  kit_test::note_taken(block);
  return block;
}

extern "C" void *realloc(void *block, size_t size) {
  if (kit_test::refuse())
    return nullptr;
  if (size == 0 && kit_test::watch.zero_is_null) {
    free(block);
    return nullptr;
  }
  void *moved = __libc_realloc(block, size);
  if (block == nullptr)
    kit_test::note_taken(moved);
  return moved;
}

extern "C" void free(void *block) {
  if (kit_test::watch.tracking && block != nullptr)
    kit_test::watch.live_blocks--;
  __libc_free(block);
}
#endif
