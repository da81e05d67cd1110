# Cross build for 64-bit Windows on a Debian x86-64 machine (tests/windows.sh): Debian's
# mingw-w64 compiler with POSIX threads, the image libraries that tools/bibliotheques-windows.sh
# builds into KORVANE_BIBLIOTHEQUES_WINDOWS, and Wine to run what the build runs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Debian puts no wine64 on PATH.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

# The C and C++ runtimes (and winpthreads) go into each binary: the DLL needs nothing but
# Windows' own DLLs.
foreach(_sorte EXE SHARED MODULE)
    set(CMAKE_${_sorte}_LINKER_FLAGS_INIT "-static")
endforeach()

set(KORVANE_BIBLIOTHEQUES_WINDOWS "" CACHE PATH "Prefix of the Windows builds of libpng and libjpeg")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANE_BIBLIOTHEQUES_WINDOWS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KORVANE_BIBLIOTHEQUES_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Static archives first, so that nothing links an import library of a DLL we do not ship.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib)

# pkg-config reads the Windows .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "${KORVANE_BIBLIOTHEQUES_WINDOWS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

include(${CMAKE_CURRENT_LIST_DIR}/JuceMachineConstruction.cmake)
