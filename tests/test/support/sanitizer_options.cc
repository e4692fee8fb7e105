// The allocation tests ask for impossible sizes and expect a null result
// from the heap, which the address sanitizer otherwise reports as an error.
extern "C" const char *__asan_default_options() {
  return "allocator_may_return_null=1";
}
