# 64-bit Windows (x86-64, LLP64), with Debian's MinGW-w64 compilers and wine.
set(KIT_CROSS_TRIPLET x86_64-w64-mingw32)
set(KIT_CROSS_PROCESSOR AMD64)
set(KIT_WINE wine64)
set(KIT_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-cross.cmake)
