# cmake -DDEF=<file.def> -DDLL=<name.dll> -P def-library.cmake
# ld writes a DLL's .def without its LIBRARY line; a tool that makes an
# import library from it (MSVC's lib /def) would then take the DLL's name
# from the .def's own name. The line is put first.
file(READ ${DEF} text)
if(NOT text MATCHES "^LIBRARY ")
  file(WRITE ${DEF} "LIBRARY ${DLL}\n${text}")
endif()
