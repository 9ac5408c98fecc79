# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers against the arm64
# sysroot that `tools/setup.sh arm64` builds. Test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT RC_ARM64_SYSROOT)
  if(DEFINED ENV{RC_ARM64_SYSROOT})
    set(RC_ARM64_SYSROOT "$ENV{RC_ARM64_SYSROOT}")
  else()
    set(RC_ARM64_SYSROOT /opt/rebuild-city/arm64-sysroot)
  endif()
endif()
if(NOT EXISTS "${RC_ARM64_SYSROOT}/usr/include")
  message(FATAL_ERROR "no arm64 sysroot in ${RC_ARM64_SYSROOT}: run tools/setup.sh arm64")
endif()
# try_compile projects read this file again; hand them the same sysroot.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RC_ARM64_SYSROOT)

set(CMAKE_SYSROOT "${RC_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${RC_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files only, and prefixes their paths with it.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${RC_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${RC_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${RC_ARM64_SYSROOT}")

# -L makes the emulated program's loader and libraries come from the sysroot.
find_program(RC_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RC_QEMU_AARCH64};-L;${RC_ARM64_SYSROOT}")
