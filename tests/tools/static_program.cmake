# A static program: PROGRAM has no program interpreter and needs no shared library, so
# the kernel starts it without the dynamic linker. (A static position-independent
# executable that still names a library, as a link with -Bdynamic after -static-pie
# makes, crashes before main.)
#
#   cmake -DPROGRAM=FILE -P static_program.cmake

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND readelf -l -d -W ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE headers ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf ${PROGRAM} failed: ${err}")
endif()
if(NOT headers MATCHES "\n *LOAD ")
  message(FATAL_ERROR "${PROGRAM}: no loadable segment in what readelf shows:\n${headers}")
endif()
string(REGEX MATCHALL "(INTERP|\\(NEEDED\\))[^\n]*" dynamic "${headers}")
if(dynamic)
  string(REPLACE ";" "\n" dynamic "${dynamic}")
  message(FATAL_ERROR "${PROGRAM} is not static:\n${dynamic}")
endif()
message(STATUS "${PROGRAM}: no interpreter, no shared library")
