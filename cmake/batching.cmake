# Compile-time helpers: unity batches per folder and precompiled headers.
#
# velcaro_batch_sources(TARGET BASE_DIR) compiles the .cpp files of TARGET that lie under BASE_DIR
# as unity files, one folder at a time: a folder of n files becomes ceil(n / VELCARO_UNITY_BATCH)
# batches of consecutive files (sorted by name), so two folders never share a batch. Files with
# SKIP_UNITY_BUILD_INCLUSION set, or with their own compile definitions or options, are compiled
# alone. Call it after TARGET's target_link_libraries. Does nothing when VELCARO_UNITY is off.
#
# Since a new file shifts the batches after it, every folder is also checked as one batch:
# target `unity-check` parses each folder's batched files as a single file (syntax and
# templates only, no code), so that two files whose file-local names collide fail there,
# whatever batches they fall in later.
add_custom_target(unity-check)
function(velcaro_batch_sources target base)
  if(NOT VELCARO_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  # First pass: the files of each folder that may join a batch.
  set(keys "")
  foreach(src ${sources})
    string(FIND "${src}" "${base}/" at)
    if(NOT src MATCHES "\\.cpp$" OR NOT at EQUAL 0)
      continue()
    endif()
    get_source_file_property(alone ${src} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    if(alone OR defs OR opts)
      continue()
    endif()
    file(RELATIVE_PATH rel ${base} ${src})
    get_filename_component(folder ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "f_${folder}" key)
    if(NOT DEFINED files_${key})
      list(APPEND keys ${key})
      set(files_${key} "")
    endif()
    list(APPEND files_${key} ${src})
  endforeach()
  # Second pass: batches of even size within each folder, and the folder-wide check.
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  foreach(key ${keys})
    set(check ${target}_${key}_unity_check)
    add_library(${check} OBJECT EXCLUDE_FROM_ALL ${files_${key}})
    set_target_properties(${check} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                              UNITY_BUILD_BATCH_SIZE 0)
    target_compile_options(${check} PRIVATE -fsyntax-only -fno-sanitize=all)
    if(libs)
      target_link_libraries(${check} PRIVATE ${libs})
    endif()
    if(includes)
      target_include_directories(${check} PRIVATE ${includes})
    endif()
    add_dependencies(unity-check ${check})
    list(LENGTH files_${key} n)
    math(EXPR batches "(${n} + ${VELCARO_UNITY_BATCH} - 1) / ${VELCARO_UNITY_BATCH}")
    set(i 0)
    foreach(src ${files_${key}})
      math(EXPR b "${i} * ${batches} / ${n}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${b}")
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# velcaro_compile_alone(BASE_DIR FILE...) keeps the named files (relative to BASE_DIR) out of the
# unity batches: files whose file-local names collide with those of a neighbour.
function(velcaro_compile_alone base)
  foreach(f ${ARGN})
    if(NOT EXISTS ${base}/${f})
      message(WARNING "velcaro_compile_alone: no file ${base}/${f}")
    endif()
    set_source_files_properties(${base}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# The standard headers most files include, precompiled once per target.
set(VELCARO_STD_PCH
    <algorithm> <array> <atomic> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <functional>
    <map> <memory> <set> <sstream> <string> <string_view> <utility> <vector>)

function(velcaro_precompile target)
  if(VELCARO_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(velcaro_reuse_precompiled target from)
  if(VELCARO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
