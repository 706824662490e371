# Debian's hardening flags for the release build, from dpkg-buildflags as Debian's own package
# builds take them: fortified string and memory functions, the strong stack protector, stack
# clash and control-flow protection, format string checks, and a read-only relocation table
# bound at start-up (relro, bindnow). Read once, at configure time, and only where
# dpkg-buildflags exists; KORIMBA_HARDENING=OFF leaves them out.
#
# Only the hardening is taken: the optimisation and debug flags (-O2, -g) are stripped from
# what dpkg-buildflags gives, so that the build type keeps its own. Other build types (the
# sanitizer and fuzzing builds among them) are left alone, since fortified functions and the
# sanitizers each replace the same functions.

option(KORIMBA_HARDENING "Build the release build with Debian's hardening flags" ON)

find_program(KORIMBA_DPKG_BUILDFLAGS dpkg-buildflags)
if(KORIMBA_HARDENING AND KORIMBA_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release")
  # Reads one flag set (CPPFLAGS, CXXFLAGS, LDFLAGS) as a CMake list.
  function(korimba_dpkg_buildflags variable out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_${variable}_MAINT_STRIP=-O2 -g" ${KORIMBA_DPKG_BUILDFLAGS} --get ${variable}
      # The source folder, which -ffile-prefix-map turns into "." in the debug information.
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed (${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  korimba_dpkg_buildflags(CPPFLAGS cppflags)
  korimba_dpkg_buildflags(CXXFLAGS cxxflags)
  korimba_dpkg_buildflags(LDFLAGS ldflags)
  # Every target of the tree, the programs, the tests and the benchmarks alike, so that what is
  # tested is what is shipped.
  add_compile_options(${cppflags} ${cxxflags})
  add_link_options(${ldflags})
  string(JOIN " " shown ${cppflags} ${cxxflags} ${ldflags})
  message(STATUS "Hardening flags from dpkg-buildflags: ${shown}")
endif()
