/* Compiled by the tests in strict C89 (-std=c89 -pedantic-errors) against a
   header that platdefs wrote for that compiler and those flags: its claims
   must hold there too, where long long and the inline keyword are missing,
   deprecated features on. */
#include "vxrconfig.h"

#include <stddef.h>

#define CLAIM(name, condition) typedef char name[(condition) ? 1 : -1]
CLAIM(int_size, VXR_SIZEOF_INT == sizeof(int));
CLAIM(long_size, VXR_SIZEOF_LONG == sizeof(long));
CLAIM(size_t_size, VXR_SIZEOF_SIZE_T == sizeof(size_t));
CLAIM(ptrdiff_size, VXR_SIZEOF_VXR_T_PTRDIFF == sizeof(vxr_t_ptrdiff));
CLAIM(int32_size, sizeof(vxr_t_int32) == 4);

#if VXR_SIZEOF_LONG_LONG != 0 || VXR_SIZEOF_UNSIGNED_LONG_LONG != 0
#error "strict C89 has no long long"
#endif
#if VXR_ENABLE_DEPRECATED != 1
#error "written without its deprecated part, which must compile here too"
#endif

static VXR_C_INLINE int one(void) {
  return 1;
}
int probe_value(void) {
  return one();
}
