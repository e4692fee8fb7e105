# Compiler settings shared by every target of the kit.

add_compile_options(-Wall -Wextra)

# Programs are linked statically where that is possible: they run thousands
# of times in a build and dynamic loading is most of their start-up cost.
# The sanitizers need the dynamic runtime, so those builds link dynamically.
set(KIT_STATIC_PROGRAMS ON)

if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(KIT_STATIC_PROGRAMS OFF)
endif()

if(KIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIT_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(KIT_STATIC_PROGRAMS OFF)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(KIT_32BIT ON)
else()
  set(KIT_32BIT OFF)
endif()
