# The compile-fail check of the descriptions' handles: run as
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -P check.cmake
# The source must compile as it stands and must not with TVM_UNKNOWN_NAME defined; the failure must be the
# missing name's, not another error.
set(command ${COMPILER} -std=c++20 -fsyntax-only -I${SOURCE_DIR} ${SOURCE_DIR}/tests/compile_fail/unknown_variable.cpp)
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the handles of a sound description do not compile:\n${errors}")
endif()
execute_process(COMMAND ${command} -DTVM_UNKNOWN_NAME RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "a handle naming a variable the description lacks compiled")
endif()
if(NOT errors MATCHES "no variable of that name")
  message(FATAL_ERROR "the build stopped for another reason than the missing name:\n${errors}")
endif()
message(STATUS "a handle naming a missing variable stops the build")
