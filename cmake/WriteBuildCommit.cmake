# Writes the header that names the commit a build comes from (`brimvex --version`). Run at every build;
# the header is rewritten only when the commit changes, so an unchanged tree rebuilds nothing.
# In: SOURCE_DIR, OUTPUT, and COMMIT to name the commit outright (a build from an exported tree).
cmake_minimum_required(VERSION 3.25)
if(NOT COMMIT)
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(COMMIT "")
    else()
      # Changes not yet committed make the build something no commit names.
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} --no-optional-locks diff --quiet HEAD --
        RESULT_VARIABLE changed OUTPUT_QUIET ERROR_QUIET)
      if(changed)
        string(APPEND COMMIT "-modified")
      endif()
    endif()
  endif()
endif()
if(NOT COMMIT)
  set(COMMIT "unknown")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "#pragma once\n#define BRIMVEX_COMMIT \"@COMMIT@\"\n" @ONLY)
