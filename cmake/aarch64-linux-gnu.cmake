# Cross build for arm64 Linux on a Debian x86-64 machine (tools/croise-arm64.sh): Debian's
# cross compiler, the arm64 development packages of multiarch (/usr/lib/aarch64-linux-gnu),
# and qemu-user to run what the build runs (the tests' discovery, ctest).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The C library the cross compiler links against, with its own loader: with multiarch's
# libc6:arm64 (a dependency of the arm64 -dev packages) also installed, in another version,
# the loader of one with the libc of the other hangs in the first pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

include(${CMAKE_CURRENT_LIST_DIR}/JuceMachineConstruction.cmake)
