# 32-bit Windows (i686), with Debian's MinGW-w64 compilers and wine.
set(KIT_CROSS_TRIPLET i686-w64-mingw32)
set(KIT_CROSS_PROCESSOR x86)
set(KIT_WINE wine)
set(KIT_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-cross.cmake)
