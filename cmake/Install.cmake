include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${PROJECT_NAME})
set(version_file ${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake)
write_basic_package_version_file(${version_file} COMPATIBILITY SameMajorVersion)

install(TARGETS ZylQevworksUtilities EXPORT ${PROJECT_NAME}Targets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY interfaces/zyl TYPE INCLUDE)
install(EXPORT ${PROJECT_NAME}Targets NAMESPACE Zyl:: DESTINATION ${package_dir})
install(FILES cmake/${PROJECT_NAME}Config.cmake ${version_file} DESTINATION ${package_dir})
