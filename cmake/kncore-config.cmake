include(${CMAKE_CURRENT_LIST_DIR}/kncore-targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens.cmake)
