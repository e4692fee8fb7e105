# What differs by system lives in one file per system, <name>_win32.cc or
# <name>_posix.cc (and a folder of that name for the system's headers):
# KIT_SYSTEM names the one of this build. Included by KitOptions.cmake and
# by the small projects that build some of the kit's folders alone.
if(WIN32)
  set(KIT_SYSTEM win32)
else()
  set(KIT_SYSTEM posix)
endif()
