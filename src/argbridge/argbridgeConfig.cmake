# Imported target argbridge::argbridge. Link the host with an interpreter
# as well (halvo::halvo from find_package(halvo)), which provides hl_eval_str.
include("${CMAKE_CURRENT_LIST_DIR}/argbridgeTargets.cmake")
