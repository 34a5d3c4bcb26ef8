# Compiles a target's files in batches: one translation unit includes several.
#
# Under the sanitizers most of a file's compile time goes into what it shares
# with its neighbours: parsing the headers they all include (Qt, GoogleTest,
# the model) and generating the sanitized code of the inline functions and
# templates they all use. A batch does that once. Measured on the core, a
# folder of 48 or 60 files in one batch took 0.80 to 0.87 of the processor
# time of its batches of 8; the application's files grouped by folder took
# 0.86 of the time of as many batches of files scattered by a hash of their
# path: files of one folder share most of their headers.
#
# So a batch holds files of one folder: each folder's files, in the order of
# their names, are cut into as few batches of at most the given size as
# hold them, evenly. A folder of fewer than a quarter of a batch joins its
# parent's files, so that a folder of two files is not a batch of its own. A
# new file then changes the batches of its own folder only, and the others
# still come from the compiler cache.

# The batch name of each of the files (sorted, absolute), in their order.
function(tandrel_unity_batch_names out_var files_per_batch)
  set(sources ${ARGN})
  math(EXPR small "(${files_per_batch} + 3) / 4")
  # Each file's folder, relative to the project's root.
  set(folders "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(folder ${from_root} DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
  if(NOT folders)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  # The folder all of them lie in: no file joins a folder above it.
  list(GET folders 0 top)
  foreach(folder IN LISTS folders)
    while(NOT folder STREQUAL top AND NOT folder MATCHES "^${top}/")
      get_filename_component(top "${top}" DIRECTORY)
    endwhile()
  endforeach()
  # Every folder between the files' and the top one, counted with the files
  # that lie directly in it.
  set(keys "")
  foreach(folder IN LISTS folders)
    while(NOT folder IN_LIST keys)
      list(APPEND keys "${folder}")
      string(MAKE_C_IDENTIFIER "${folder}" id)
      if(NOT DEFINED count_${id})
        set(count_${id} 0)
      endif()
      if(folder STREQUAL top)
        break()
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    math(EXPR count_${id} "${count_${id}} + 1")
  endforeach()
  # Small folders join their parents, the deepest first, so that small
  # sibling folders end together in their parent, and a chain of small
  # folders in the first that is large enough (or the top one).
  set(by_depth "")
  foreach(folder IN LISTS keys)
    string(REGEX REPLACE "[^/]" "" slashes "${folder}")
    string(LENGTH "${slashes}" depth)
    list(APPEND by_depth "${depth}|${folder}")
  endforeach()
  list(SORT by_depth COMPARE NATURAL ORDER DESCENDING)
  foreach(entry IN LISTS by_depth)
    string(REGEX REPLACE "^[^|]*[|]" "" folder "${entry}")
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(count_${id} LESS small AND NOT folder STREQUAL top)
      get_filename_component(parent "${folder}" DIRECTORY)
      string(MAKE_C_IDENTIFIER "${parent}" parent_id)
      math(EXPR count_${parent_id} "${count_${parent_id}} + ${count_${id}}")
      set(joins_${id} "${parent}")
    endif()
  endforeach()
  # Each file's key (its folder, or the folder it joined), and the files of
  # each key.
  set(file_keys "")
  foreach(folder IN LISTS folders)
    set(key "${folder}")
    string(MAKE_C_IDENTIFIER "${key}" id)
    while(DEFINED joins_${id})
      set(key "${joins_${id}}")
      string(MAKE_C_IDENTIFIER "${key}" id)
    endwhile()
    list(APPEND file_keys ${id})
    if(NOT DEFINED total_${id})
      set(total_${id} 0)
    endif()
    math(EXPR total_${id} "${total_${id}} + 1")
  endforeach()
  # A key of n files is cut into ceil(n / size) batches of near-equal size.
  set(names "")
  foreach(id IN LISTS file_keys)
    if(NOT DEFINED seen_${id})
      set(seen_${id} 0)
    endif()
    math(EXPR batches "(${total_${id}} + ${files_per_batch} - 1) / ${files_per_batch}")
    math(EXPR index "${seen_${id}} * ${batches} / ${total_${id}}")
    math(EXPR seen_${id} "${seen_${id}} + 1")
    list(APPEND names ${id}_${index})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# The test programs' batches: files the build writes, which include their
# test files by a path relative to the batch, so that two clones of the same
# commit produce byte-identical batches and share the compiler cache too.
function(tandrel_unity_batches out_var target files_per_batch)
  set(sources ${ARGN})
  list(SORT sources)
  tandrel_unity_batch_names(names ${files_per_batch} ${sources})
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(batch_names ${names})
  list(REMOVE_DUPLICATES batch_names)
  foreach(name IN LISTS batch_names)
    set(batch_${name} "")
  endforeach()
  foreach(source name IN ZIP_LISTS sources names)
    file(RELATIVE_PATH from_batch ${batch_dir} ${source})
    string(APPEND batch_${name} "#include \"${from_batch}\"\n")
  endforeach()
  set(batches "")
  foreach(name IN LISTS batch_names)
    set(batch ${batch_dir}/${target}_${name}.cpp)
    set(content "// Generated: the test files of this batch, compiled as one unit.\n${batch_${name}}")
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
  # Batches of an earlier cut would stay in the folder, unused; they go.
  file(GLOB stale ${batch_dir}/${target}_*.cpp)
  list(REMOVE_ITEM stale ${batches})
  if(stale)
    file(REMOVE ${stale})
  endif()
  # The test files stay listed (for editors), but only the batches compile.
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out_var} ${batches} ${sources} PARENT_SCOPE)
endfunction()

# A library's files in CMake's own unity batches, cut as above. CMake's
# batches name their files by absolute path, so they share the cache only
# within one clone. Files marked SKIP_UNITY_BUILD_INCLUSION still compile
# alone.
function(tandrel_unity_groups target files_per_batch)
  get_target_property(listed ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(sources "")
  foreach(source IN LISTS listed)
    if(NOT source MATCHES "[.]cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    list(APPEND sources ${source})
  endforeach()
  list(SORT sources)
  tandrel_unity_batch_names(names ${files_per_batch} ${sources})
  foreach(source name IN ZIP_LISTS sources names)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${name})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
