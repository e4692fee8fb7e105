# Imported target halvo::halvo.
include("${CMAKE_CURRENT_LIST_DIR}/halvoTargets.cmake")
