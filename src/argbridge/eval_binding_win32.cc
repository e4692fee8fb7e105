// Windows: a DLL cannot leave a function undefined, and binding it to the
// interpreter's import library would tie the library to libhalvo-0.dll, which a
// host that builds the interpreter into its program does not have. So the
// function is looked up when the library is loaded, the way the ELF loader
// does it: first among the exports of the program, then among those of
// every other module already loaded, in load order. A host without the
// interpreter fails to load the library (ERROR_DLL_INIT_FAILED: its start
// fails, as on ELF).
#include "eval_binding.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace {

using eval_function = hl_value (*)(const char *);

// Set once, while the loader attaches the library; read-only after that.
eval_function bound_eval = nullptr;

eval_function exported_eval(HMODULE module) {
  return reinterpret_cast<eval_function>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "hl_eval_str")));
}

eval_function find_eval(HMODULE self) {
  if (eval_function f = exported_eval(GetModuleHandleW(nullptr)))
    return f;
  HMODULE modules[1024];
  DWORD bytes = 0;
  if (!K32EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes))
    return nullptr;
  DWORD count = bytes / sizeof modules[0];
  for (DWORD i = 0; i < count && i < 1024; ++i)
    if (modules[i] != self)
      if (eval_function f = exported_eval(modules[i]))
        return f;
  return nullptr;
}

} // namespace

hl_value argbridge_eval(const char *text) {
  return bound_eval(text);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH)
    return TRUE;
  // A library does not write in its host: the loader's error says it.
  bound_eval = find_eval(self);
  return bound_eval != nullptr;
}
