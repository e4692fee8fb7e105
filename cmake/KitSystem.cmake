# What differs by system lives in one file per system, <name>_win32.cc or
# <name>_posix.cc (and a folder of that name for the system's headers):
# KIT_SYSTEM names the one of this build, and a folder picks its files by
# that suffix alone, never by if(WIN32). A test that only one system has is
# <name>_posix_test.cc or <name>_win32_test.cc, listed in the folder's
# system_tests_posix or system_tests_win32 and built from
# ${system_tests_${KIT_SYSTEM}} (system_libs_<system> likewise). Included by KitOptions.cmake and
# by the small projects that build some of the kit's folders alone.
if(WIN32)
  set(KIT_SYSTEM win32)
else()
  set(KIT_SYSTEM posix)
endif()
