# SPDX-License-Identifier: GPL-3.0-or-later
# The release build is hardened as Debian's dpkg-buildflags hardens a package built with
# hardening=+all: fortified libc calls, stack protector and stack-clash probes, format checks,
# a read-only relocation table bound at start-up, and position-independent executables.
# The sanitizer and fuzz builds are not Release builds and stay as they are.
option(TAVIK_HARDENING "Harden the Release build (fortify, stack protector, relro, now, PIE)" ON)
if(NOT TAVIK_HARDENING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(release "$<CONFIG:Release>")
add_compile_options(
  "$<${release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
  "$<${release}:-fstack-protector-strong;-fstack-clash-protection>"
  "$<${release}:-Wformat;-Werror=format-security>")
add_link_options("$<${release}:LINKER:-z,relro,-z,now>")
unset(release)
