# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix
# threads variant of g++-mingw-w64-x86-64). The programs link libgcc,
# libstdc++ and winpthread statically, so they run without extra DLLs,
# under Wine too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLIMBER_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${PLIMBER_MINGW_PREFIX}-gcc-posix
             ${PLIMBER_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PLIMBER_MINGW_PREFIX}-g++-posix
             ${PLIMBER_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PLIMBER_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PLIMBER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

