# Lets an outside program say find_package(kncore) and link kncore::kncore.

include(CMakePackageConfigHelpers)

set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/kncore)
write_basic_package_version_file(kncore-config-version.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT kncore NAMESPACE kncore:: FILE kncore-targets.cmake DESTINATION ${destination})
install(FILES cmake/screens.cmake cmake/dictionaries.cmake DESTINATION ${destination})
# Where the files of the system folder lie, for a program's own set-up.
file(RELATIVE_PATH share_from_config /${destination} /${CMAKE_INSTALL_DATADIR}/kncore)
file(WRITE ${PROJECT_BINARY_DIR}/kncore-share.cmake
     "cmake_path(SET KNCORE_SHARE_DIR NORMALIZE \"\${CMAKE_CURRENT_LIST_DIR}/${share_from_config}\")\n")
install(FILES cmake/kncore-config.cmake ${PROJECT_BINARY_DIR}/kncore-config-version.cmake
              ${PROJECT_BINARY_DIR}/kncore-share.cmake DESTINATION ${destination})
install(DIRECTORY ${KN_SHARE_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR})
