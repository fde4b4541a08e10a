# Cross build for 64-bit ARM Linux with Debian's cross compilers and the
# arm64 multiarch libraries (scripts/setup-arm64.sh installs both). Programs
# built here run on this machine through qemu user emulation: CMake uses it
# to list the tests, ctest to run them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64 libraries")

find_program(KIVVO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KIVVO_QEMU_AARCH64})

# Multiarch keeps both architectures under /usr: headers and libraries are
# found through the architecture's lib/aarch64-linux-gnu folders, programs
# (code generators, pkg-config) are this machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
