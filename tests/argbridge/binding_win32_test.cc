// How the Windows library finds hl_eval_str: when it is loaded, among the
// modules already in the process. This program neither exports one nor
// links the interpreter, and loads both DLLs itself.
#include "argbridge.h"
#include "halvo.h"
#include "option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

#include "wide_text_win32.h"

using namespace argbridge_test;
using kit_test::widen;

namespace {

template <typename F> F function(HMODULE module, const char *name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Run in this order: the first load must see no interpreter at all.
TEST(Binding, AHostWithoutTheInterpreterCannotLoadTheLibrary) {
  HMODULE library = LoadLibraryW(widen(ARGBRIDGE_DLL).c_str());
  DWORD error = GetLastError();
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(error, DWORD(ERROR_DLL_INIT_FAILED));
  if (library)
    FreeLibrary(library);
}

TEST(Binding, TheInterpretersDllLoadedFirstServesTheLibrary) {
  HMODULE halvo = LoadLibraryW(widen(HALVO_DLL).c_str());
  ASSERT_NE(halvo, nullptr);
  HMODULE library = LoadLibraryW(widen(ARGBRIDGE_DLL).c_str());
  ASSERT_NE(library, nullptr) << "error " << GetLastError();
  auto export_options = function<void (*)(const option_set *)>(library, "export_options_to_halvo");
  auto lookup = function<hl_value (*)(const char *)>(halvo, "hl_lookup");
  auto integer = function<int64_t (*)(hl_value)>(halvo, "hl_integer");
  ASSERT_TRUE(export_options && lookup && integer);

  std::vector<option_desc> descs{make_desc("count", 1 | type_bits(5))};
  descs[0].arg_value.number = 42;
  option_set set = make_set(descs);
  export_options(&set);
  EXPECT_EQ(integer(lookup("opt-arg-count")), 42);
  FreeLibrary(library);
  FreeLibrary(halvo);
}

} // namespace
