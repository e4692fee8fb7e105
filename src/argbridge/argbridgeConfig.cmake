# Imported target argbridge::argbridge (on Windows the DLL, with its import
# library) and, on Windows, argbridge::argbridge_static (the static archive
# libargbridge.a). Link the host with an interpreter as well (halvo::halvo
# from find_package(halvo)), which provides hl_eval_str.
include("${CMAKE_CURRENT_LIST_DIR}/argbridgeTargets.cmake")
