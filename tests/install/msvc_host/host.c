/* A host as an MSVC toolchain builds it, linked with an import library made
 * from the installed argbridge.def and with no C runtime (there are no MSVC
 * libraries here): its entry calls the export, and the hl_eval_str it
 * exports writes each text to standard output through the system's calls. */
#include <argbridge.h>

__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long handle);
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *bytes, unsigned long count,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned status);

__declspec(dllexport) const struct hl_object *hl_eval_str(const char *text) {
  unsigned long length = 0;
  unsigned long written = 0;
  while (text[length] != '\0')
    ++length;
  /* STD_OUTPUT_HANDLE */
  WriteFile(GetStdHandle((unsigned long)-11), text, length, &written, 0);
  return 0;
}

static const option_desc level = {
    .max_count = 1,
    .state_flags = 1u | (ARGBRIDGE_ARG_NUMBER << ARGBRIDGE_ARG_TYPE_SHIFT),
    .arg_value = {.number = -7},
    .name = "level",
};
static const option_set options = {.descriptors = &level, .descriptor_count = 1};

void __stdcall host_start(void) {
  export_options_to_halvo(&options);
  ExitProcess(0);
}
