set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The error bounds of the predicates count on every operation being rounded once, in the current mode.
  add_compile_options(-ffp-contract=off -frounding-math -fsigned-char)
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
  # Lets the library inline its own exported functions.
  add_compile_options(-fno-semantic-interposition)
endif()
