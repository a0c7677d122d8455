# Unity builds: a target's files compile in batches, each batch one translation unit, so that the headers,
# the precompiled header's load and the inline code every file instantiates are compiled once a batch
# rather than once a file (at -O0 with the sanitizers that code generation is most of a file's cost).
# Files of one batch share a scope: file-local names must differ between the files of a target. A file
# that cannot share one compiles on its own.
option(TVM_UNITY "Compile the targets that ask for it in unity batches" ON)

# tvm_unity(TARGET BATCH [DIRS folder...] [ALONE file...]): TARGET's files in batches of BATCH. With DIRS,
# only its files under those folders join the batches and the others compile on their own, as each ALONE
# file does. Folders and files are paths relative to the source root, or absolute.
function(tvm_unity target batch)
  if(NOT TVM_UNITY)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 unity "" "" "DIRS;ALONE")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${batch})
  set(alone "")
  foreach(file ${unity_ALONE})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    list(APPEND alone ${file})
  endforeach()
  if(unity_DIRS)
    get_target_property(srcs ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(src ${srcs})
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${source_dir})
      set(joins FALSE)
      foreach(dir ${unity_DIRS})
        get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
        string(FIND "${src}" "${dir}/" at)
        if(at EQUAL 0)
          set(joins TRUE)
        endif()
      endforeach()
      if(NOT joins)
        list(APPEND alone ${src})
      endif()
    endforeach()
  endif()
  if(alone)
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
