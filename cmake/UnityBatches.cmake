# Compiles the test files in batches: one translation unit includes several.
#
# Under the sanitizers clang spends most of a test file's compile time parsing
# the headers it shares with every other test file (Qt, GoogleTest, the
# model); a batch parses them once.
#
# Each file goes to the batch its name hashes to, and the number of batches
# per program is fixed, so a new test file changes one batch and the others
# still come from the compiler cache. The batches include their files by a
# path relative to the batch, so that two clones of the same commit produce
# byte-identical batches and share the cache too.
function(tandrel_unity_batches out_var target batch_count)
  set(sources ${ARGN})
  list(SORT sources)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  math(EXPR last "${batch_count} - 1")
  foreach(i RANGE ${last})
    set(batch_${i} "")
  endforeach()
  foreach(source IN LISTS sources)
    tandrel_unity_batch_of(i ${source} ${batch_count})
    file(RELATIVE_PATH from_batch ${batch_dir} ${source})
    string(APPEND batch_${i} "#include \"${from_batch}\"\n")
  endforeach()
  set(batches "")
  foreach(i RANGE ${last})
    if(batch_${i} STREQUAL "")
      continue()
    endif()
    set(batch ${batch_dir}/${target}_${i}.cpp)
    set(content "// Generated: the test files of this batch, compiled as one unit.\n${batch_${i}}")
    # Rewritten only when it changes, so that a new cmake run rebuilds nothing.
    set(old "")
    if(EXISTS ${batch})
      file(READ ${batch} old)
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${batch} "${content}")
    endif()
    list(APPEND batches ${batch})
  endforeach()
  # The test files stay listed (for editors), but only the batches compile.
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out_var} ${batches} ${sources} PARENT_SCOPE)
endfunction()

# A library's files in CMake's own unity batches, each file in the batch its
# name hashes to, as the tests' batches are: a new file then changes one
# batch instead of shifting every later file into the next. CMake's batches
# name their files by absolute path, so they share the cache only within
# one clone. Files marked SKIP_UNITY_BUILD_INCLUSION still compile alone.
function(tandrel_unity_groups target batch_count)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "[.]cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    tandrel_unity_batch_of(i ${source} ${batch_count})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${i})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The batch of a file: a hash of its path from the project's root, so that
# it does not depend on where the clone lies.
function(tandrel_unity_batch_of out_var source batch_count)
  file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${source})
  string(MD5 digest "${from_root}")
  string(SUBSTRING "${digest}" 0 6 digest)
  math(EXPR index "0x${digest} % ${batch_count}")
  set(${out_var} ${index} PARENT_SCOPE)
endfunction()
