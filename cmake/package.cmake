# Lets an outside program say find_package(kncore) and link kncore::kncore.

include(CMakePackageConfigHelpers)

set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/kncore)
write_basic_package_version_file(kncore-config-version.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT kncore NAMESPACE kncore:: FILE kncore-targets.cmake DESTINATION ${destination})
install(FILES cmake/screens.cmake DESTINATION ${destination})
install(FILES cmake/kncore-config.cmake ${PROJECT_BINARY_DIR}/kncore-config-version.cmake DESTINATION ${destination})
install(DIRECTORY ${KN_SHARE_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR})
