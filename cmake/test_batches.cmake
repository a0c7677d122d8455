# Read by CTest for one test program: its test cases run a suite at a time, up to TVM_BATCH_SIZE cases in
# one process, since starting a large sanitized program costs more than most of its cases. A case of a
# value-parameterized suite (its name holds a "/") runs alone: such suites are shards of one long check;
# so does a case of a suite that TVM_BATCH_ALONE matches: such cases read state that a process starts with.
# The list is made again when the program is newer than it.
#
# Set by the including file: TVM_BATCH_PROGRAM, TVM_BATCH_FILE (the generated list), TVM_BATCH_SIZE,
# TVM_BATCH_ENVIRONMENT (the cases' environment), TVM_BATCH_TIMEOUT (seconds for one case),
# TVM_BATCH_SHARD_TIMEOUT (seconds for one shard of a value-parameterized suite), TVM_BATCH_ALONE (a
# pattern of suite names) and TVM_BATCH_LABEL (the label of every case: the program's name).
cmake_policy(VERSION 3.20)
if(NOT EXISTS "${TVM_BATCH_PROGRAM}")
  get_filename_component(tvm_batch_name "${TVM_BATCH_PROGRAM}" NAME)
  add_test(${tvm_batch_name}_NOT_BUILT ${tvm_batch_name}_NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${TVM_BATCH_FILE}" OR NOT "${TVM_BATCH_FILE}" IS_NEWER_THAN "${TVM_BATCH_PROGRAM}" OR
   NOT "${TVM_BATCH_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  get_filename_component(tvm_batch_dir "${TVM_BATCH_PROGRAM}" DIRECTORY)
  execute_process(COMMAND "${TVM_BATCH_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${tvm_batch_dir}" OUTPUT_VARIABLE tvm_listing RESULT_VARIABLE tvm_status
                  TIMEOUT 60)
  if(NOT tvm_status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TVM_BATCH_PROGRAM} failed (${tvm_status}):\n${tvm_listing}")
  endif()
  # A case's comment (its parameter's value) may hold characters that end a list element.
  string(REGEX REPLACE "[][;]" "_" tvm_listing "${tvm_listing}")
  string(REPLACE "\n" ";" tvm_lines "${tvm_listing}")

  set(tvm_out "")
  set(tvm_suite "")
  set(tvm_cases "")
  # Writes the batches of the suite read last; a shard gets the shards' time.
  macro(tvm_batch_flush shard)
    list(LENGTH tvm_cases tvm_count)
    if(tvm_count GREATER 0)
      math(EXPR tvm_batches "(${tvm_count} + ${TVM_BATCH_SIZE} - 1) / ${TVM_BATCH_SIZE}")
      set(tvm_index 0)
      while(tvm_cases)
        math(EXPR tvm_index "${tvm_index} + 1")
        list(SUBLIST tvm_cases 0 ${TVM_BATCH_SIZE} tvm_batch)
        list(LENGTH tvm_batch tvm_taken)
        list(LENGTH tvm_cases tvm_left)
        if(tvm_taken LESS tvm_left)
          list(SUBLIST tvm_cases ${tvm_taken} -1 tvm_cases)
        else()
          set(tvm_cases "")
        endif()
        if(tvm_count EQUAL 1)
          set(tvm_name "${tvm_suite}.${tvm_batch}")
          set(tvm_filter "${tvm_suite}.${tvm_batch}")
        else()
          set(tvm_name "${tvm_suite}")
          if(tvm_batches GREATER 1)
            string(APPEND tvm_name "#${tvm_index}")
          endif()
          list(TRANSFORM tvm_batch PREPEND "${tvm_suite}.")
          list(JOIN tvm_batch ":" tvm_filter)
        endif()
        if(${shard})
          set(tvm_timeout ${TVM_BATCH_SHARD_TIMEOUT})
        else()
          math(EXPR tvm_timeout "${TVM_BATCH_TIMEOUT} * ${tvm_taken}")
        endif()
        string(APPEND tvm_out
               "add_test([==[${tvm_name}]==] [==[${TVM_BATCH_PROGRAM}]==] [==[--gtest_filter=${tvm_filter}]==])\n"
               "set_tests_properties([==[${tvm_name}]==] PROPERTIES WORKING_DIRECTORY [==[${tvm_batch_dir}]==] "
               "TIMEOUT ${tvm_timeout} LABELS [==[${TVM_BATCH_LABEL}]==] "
               "ENVIRONMENT [==[${TVM_BATCH_ENVIRONMENT}]==])\n")
        # A case on its own is reported skipped as GoogleTest says; in a batch the others still count.
        if(tvm_taken EQUAL 1)
          string(APPEND tvm_out "set_tests_properties([==[${tvm_name}]==] PROPERTIES "
                                "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        endif()
      endwhile()
    endif()
    set(tvm_cases "")
  endmacro()

  foreach(tvm_line IN LISTS tvm_lines)
    if(tvm_line MATCHES "^([^ #][^ ]*)\\.")
      tvm_batch_flush(FALSE)
      set(tvm_suite "${CMAKE_MATCH_1}")
    elseif(tvm_line MATCHES "^  ([^ ]+)")
      set(tvm_case "${CMAKE_MATCH_1}")
      if(tvm_case MATCHES "^DISABLED_" OR tvm_suite MATCHES "(^|/)DISABLED_")
        continue()
      endif()
      set(tvm_shard FALSE)
      if(tvm_suite MATCHES "/" OR tvm_case MATCHES "/")
        set(tvm_shard TRUE)
      endif()
      if(tvm_shard OR tvm_suite MATCHES "${TVM_BATCH_ALONE}")
        set(tvm_held "${tvm_cases}")
        set(tvm_cases "${tvm_case}")
        tvm_batch_flush(${tvm_shard})
        set(tvm_cases "${tvm_held}")
      else()
        list(APPEND tvm_cases "${tvm_case}")
      endif()
    endif()
  endforeach()
  tvm_batch_flush(FALSE)
  file(WRITE "${TVM_BATCH_FILE}" "${tvm_out}")
endif()
include("${TVM_BATCH_FILE}")
