# Where scripts/cross-toolchain unpacks the cross compilers and the targets'
# packages: kit_cross_cache, one folder per triplet.
if(DEFINED ENV{KIT_CROSS_CACHE})
  set(kit_cross_cache "$ENV{KIT_CROSS_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(kit_cross_cache "$ENV{XDG_CACHE_HOME}/kit-cross")
else()
  set(kit_cross_cache "$ENV{HOME}/.cache/kit-cross")
endif()
