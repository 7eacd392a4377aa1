include(CMakeFindDependencyMacro)
find_dependency(Boost 1.81 CONFIG)
find_dependency(TBB CONFIG)

include(${CMAKE_CURRENT_LIST_DIR}/ZylQevworksUtilitiesTargets.cmake)
