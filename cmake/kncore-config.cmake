include(${CMAKE_CURRENT_LIST_DIR}/kncore-targets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/dictionaries.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/kncore-share.cmake)
