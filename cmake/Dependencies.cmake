find_package(Boost 1.81 REQUIRED CONFIG)
find_package(TBB REQUIRED CONFIG)
find_package(Eigen3 REQUIRED CONFIG)
find_package(GEOS REQUIRED CONFIG)
find_library(GMP_LIBRARY gmp REQUIRED)

# Exported headers include the first two; a host never sees the others.
set(ZYL_PUBLIC_DEPENDENCIES Boost::headers TBB::tbb)
set(ZYL_PRIVATE_DEPENDENCIES TBB::tbbmalloc Eigen3::Eigen GEOS::geos_c ${GMP_LIBRARY})
