# embedsrc_harden(<target>...)
#
# Builds the targets as Debian builds its own packages: checked C library
# calls, a stack protector, a position-independent executable, and
# relocations resolved at start-up and then made read-only. The flags apply
# to the optimised configurations, since fortified calls need optimised code.
# Where embedsrc_probing is set, each flag is tried first, together with those
# already taken, by compiling and linking a small program, so a compiler or
# linker that lacks one still builds the tool; elsewhere (a guest's build)
# the flags are taken where embedsrc_known says GCC or Clang on Linux, which
# take them all, and none are taken otherwise.

include(CheckCXXSourceCompiles)
include(CheckPIESupported)
include(CMakePushCheckState)

# embedsrc_try_flags(<list> <name> <flag>...): appends the flags to <list>,
# one of the two below, if the probe builds with them and with all flags
# taken before.
function(embedsrc_try_flags list name)
  list(APPEND ${list} ${ARGN})
  cmake_push_check_state(RESET)
  list(JOIN embedsrc_hardening_flags " " CMAKE_REQUIRED_FLAGS)
  string(PREPEND CMAKE_REQUIRED_FLAGS "-O2 ")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${embedsrc_hardening_links})
  check_cxx_source_compiles("${embedsrc_probe}" embedsrc_harden_${name})
  cmake_pop_check_state()
  if(embedsrc_harden_${name})
    set(${list} ${${list}} PARENT_SCOPE)
  endif()
endfunction()

# The probe is optimised and makes calls that fortifying replaces, so a C
# library that keeps the checked versions elsewhere fails to link.
set(embedsrc_probe [[
#include <cstdio>
#include <cstring>
int main(int argc, char **argv)
{
    char b[16];
    std::strcpy(b, argc > 1 ? argv[1] : "x");
    return std::printf("%s", b) < 0;
}
]])

set(embedsrc_hardening_flags)
set(embedsrc_hardening_links)
# On Windows the stack protector's runtime is a DLL that would have to ship
# beside the tool, and the linker has no -z options.
if(NOT WIN32 AND embedsrc_probing)
  embedsrc_try_flags(embedsrc_hardening_flags stack -fstack-protector-strong)
  # The -U first, so that a parent's own fortify level does not clash.
  embedsrc_try_flags(embedsrc_hardening_flags fortify -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  embedsrc_try_flags(embedsrc_hardening_links relro -Wl,-z,relro)
  embedsrc_try_flags(embedsrc_hardening_links now -Wl,-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(embedsrc_pie ${CMAKE_CXX_LINK_PIE_SUPPORTED})
elseif(embedsrc_known)
  set(embedsrc_hardening_flags -fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  set(embedsrc_hardening_links -Wl,-z,relro -Wl,-z,now)
  # What check_pie_supported would find, and what has CMake link with -pie.
  set(CMAKE_CXX_LINK_PIE_SUPPORTED ON)
  set(embedsrc_pie ON)
endif()

function(embedsrc_harden)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE "$<${optimised}:${embedsrc_hardening_flags}>")
    target_link_options(${target} PRIVATE "$<${optimised}:${embedsrc_hardening_links}>")
    # A property for all configurations: it cannot vary by one, and costs
    # nothing where the compiler makes position-independent code anyway.
    if(embedsrc_pie)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endforeach()
endfunction()
