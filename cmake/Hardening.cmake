# Debian's hardening for what ships (the program, its libraries and the video module): the flags that
# dpkg-buildflags gives with every hardening feature on — fortified libc calls, the strong stack protector,
# format checks, read-only relocations bound at start. The build type keeps its own optimisation and debug
# information, and the tests are left as they are (fortification needs optimisation, which they go without).
option(BRIMVEX_HARDENING "Build the shipped targets with dpkg-buildflags' hardening flags" ON)

function(brimvex_harden)
  # The sanitizers watch the libc calls themselves: fortified wrappers would hide them.
  if(NOT BRIMVEX_HARDENING OR EMSCRIPTEN OR BRIMVEX_FUZZ OR CMAKE_CXX_FLAGS MATCHES "sanitize")
    return()
  endif()
  find_program(BRIMVEX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT BRIMVEX_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found: the program is built without Debian's hardening flags")
    return()
  endif()
  set(options)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${BRIMVEX_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information are the build type's; the prefix map names dpkg's own folder.
    list(FILTER flags EXCLUDE REGEX "^-(O[0-9sz]?|g[0-9]?)$|^-ffile-prefix-map=")
    set(${kind} ${flags})
  endforeach()
  foreach(target ${ARGN})
    # Fortification needs an optimised build: a Debug build keeps the rest.
    foreach(flag ${CPPFLAGS})
      if(flag MATCHES "FORTIFY")
        target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${flag}>")
      else()
        target_compile_options(${target} PRIVATE ${flag})
      endif()
    endforeach()
    target_compile_options(${target} PRIVATE ${CXXFLAGS})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
      target_link_options(${target} PRIVATE ${LDFLAGS})
    endif()
  endforeach()
endfunction()
