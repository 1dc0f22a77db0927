# Helpers every folder uses, so that a library, its tests, its fuzz targets and
# its benchmarks are declared the same way everywhere.

# quenloft_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(quenloft_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# quenloft_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [ENV ...])
# One gtest executable; each test case becomes a CTest test.
function(quenloft_test name)
  if(NOT QUENLOFT_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUENLOFT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUENLOFT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    QUENLOFT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Leaks of system libraries that keep state for the whole process. Only
  # where a test sets no variable of its own: gtest_discover_tests passes the
  # properties on as a flat list, so a second entry would turn into a property
  # name; `./dev test` exports the same suppressions for every test.
  if(NOT A_ENV)
    set(A_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  endif()
  set(props ENVIRONMENT "${A_ENV}")
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props})
  # Then what its heavy tests take of the machine (cmake/test_weights.cmake),
  # applied by ctest once the list above is known.
  set(weights "${CMAKE_CURRENT_BINARY_DIR}/${name}_weights.cmake")
  file(WRITE "${weights}" "set(quenloft_tests \"\${${name}_TESTS}\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/test_weights.cmake\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${weights}")
endfunction()

# quenloft_fuzz(<target> SOURCES ... DEPS ... [CORPUS dir]): builds fuzz_<target>
# in fuzz mode; the seed folder's path is written beside the program for ./dev.
function(quenloft_fuzz target)
  if(NOT QUENLOFT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${target} ${A_SOURCES})
  if(A_CORPUS AND IS_DIRECTORY ${A_CORPUS})
    file(WRITE ${PROJECT_BINARY_DIR}/fuzz/fuzz_${target}.corpus "${A_CORPUS}")
  else()
    file(REMOVE ${PROJECT_BINARY_DIR}/fuzz/fuzz_${target}.corpus)
  endif()
  target_link_libraries(fuzz_${target} PRIVATE ${A_DEPS})
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_all fuzz_${target})
endfunction()

# quenloft_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program in bench/.
function(quenloft_bench name)
  if(NOT QUENLOFT_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name}_bench ${A_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# quenloft_folder(<name> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...]
#                 [TEST_ENV ...] [NO_LIBRARY])
# The usual folder: every .cpp below it (outside tests/ and fuzz/) makes the
# library <name>; tests/**/*_test.cpp make <name>_tests; fuzz/<t>_fuzz.cpp
# make fuzz_<name>_<t>; seeds go in fuzz/<t>_corpus/.
function(quenloft_folder name)
  cmake_parse_arguments(A "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;TEST_ENV" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  set(fuzz_sources "")
  foreach(src IN LISTS all_sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    if(rel MATCHES "^tests/")
      if(rel MATCHES "_test\\.cpp$")
        list(APPEND test_sources ${src})
      elseif(NOT rel MATCHES "^tests/tools/")
        list(APPEND test_sources ${src})
      endif()
    elseif(rel MATCHES "^fuzz/")
      list(APPEND fuzz_sources ${src})
    elseif(NOT rel MATCHES "^bench/")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  if(NOT lib_sources)
    return()  # a folder whose first module has not arrived yet
  endif()
  quenloft_library(${name} SOURCES ${lib_sources}
    PUBLIC_DEPS ${A_PUBLIC_DEPS} PRIVATE_DEPS ${A_PRIVATE_DEPS})
  if(test_sources)
    quenloft_test(${name}_tests SOURCES ${test_sources}
      DEPS ${name} ${A_TEST_DEPS} ENV "${A_TEST_ENV}")
  endif()
  foreach(src IN LISTS fuzz_sources)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" target ${stem})
    get_filename_component(dir ${src} DIRECTORY)
    # Named after the library too: two libraries may both fuzz their "text".
    set(corpus ${dir}/${target}_corpus)
    if(NOT IS_DIRECTORY ${corpus})
      set(corpus ${dir}/fuzz_${target}_corpus)
    endif()
    quenloft_fuzz(${name}_${target} SOURCES ${src} DEPS ${name} CORPUS ${corpus})
  endforeach()
endfunction()

# quenloft_program(<name> SOURCES ... DEPS ...): one of the four programs, built
# as <build>/<name>/<name>, which is where `./dev run <name>` starts it. Its
# folder is <name>/main, above every library of the program.
function(quenloft_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${name})
endfunction()
