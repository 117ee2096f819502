# Project-wide helpers. Every folder adds its own targets through these, so no folder
# ever edits a shared list: a folder with a CMakeLists.txt is picked up by vip_add_subdirs.

# Adds every subfolder of DIR that has a CMakeLists.txt; folders without one are searched deeper.
function(vip_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}")
      if(EXISTS "${child}/CMakeLists.txt")
        add_subdirectory("${child}")
      else()
        vip_add_subdirs("${child}")
      endif()
    endif()
  endforeach()
endfunction()

# Strict warnings on our own targets only; third-party headers come in as SYSTEM.
# Beyond -Wall -Wextra: the checks the code is clean of, so that they hold the line. Left off for
# now, each with too many findings to take in passing: -Wconversion and -Wsign-conversion,
# -Wnull-dereference (its findings depend on the optimiser), -Wswitch-enum, -Wuseless-cast,
# -Wlogical-op, -Wdouble-promotion.
set(VIP_EXTRA_WARNINGS
  -Wshadow -Wmissing-declarations -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wcast-qual
  -Woverloaded-virtual -Wsuggest-override -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation
  -Wextra-semi -Wredundant-decls -Wundef -Wunused-macros -Wzero-as-null-pointer-constant
  -Wdeprecated-copy-dtor -Wrange-loop-construct -Wpessimizing-move -Wredundant-move -Wmismatched-tags)
set(VIP_EXTRA_GNU_WARNINGS
  -Wduplicated-cond -Wduplicated-branches -Wstrict-null-sentinel -Wcatch-value=3 -Wcomma-subscript -Wvolatile)

function(vip_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror ${VIP_EXTRA_WARNINGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports std::string concatenation as overlapping copies at -O3 (a known false positive).
    target_compile_options(${target} PRIVATE -Wno-restrict ${VIP_EXTRA_GNU_WARNINGS})
  endif()
endfunction()

# vip_library(name SOURCES ... [DEPS ...]): one static library per source folder.
function(vip_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  vip_warnings(${name})
endfunction()

# vip_tool(name SOURCES ... [DEPS ...]): a developer tool or the simulator.
function(vip_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  vip_warnings(${name})
endfunction()

# vip_test(name SOURCES ... [DEPS ...]): a GoogleTest program, each test registered with CTest.
function(vip_test name)
  cmake_parse_arguments(A "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_support GTest::gmock GTest::gtest_main)
  vip_warnings(${name})
  # SERIAL: the program's tests run real processes on the real clock (a client in a window with its
  # video, against the simulator); beside the whole suite on every core their step limits measure
  # the machine's load rather than the client, so they run alone.
  set(serial FALSE)
  if(A_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 RUN_SERIAL ${serial}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# vip_bench(name SOURCES ... [DEPS ...]): a Google Benchmark program (never run by the tests).
function(vip_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vip_warnings(${name})
endfunction()

# vip_fuzz(name SOURCES ... [DEPS ...]): a libFuzzer target; built only with VIP_FUZZ and clang.
function(vip_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  vip_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VIP_FUZZ_TARGETS ${name})
endfunction()
