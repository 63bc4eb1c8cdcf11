set(MOSAIC_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND MOSAIC_WARNINGS -Wshadow=local)  # g++ only; clang builds the fuzz targets
endif()

# mosaic_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(mosaic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MOSAIC_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# The headers nearly every test reads, compiled once for all test programs: GoogleTest, the JSON library and the
# log's formatting. A test program reuses this precompiled header (REUSE_FROM) instead of parsing them again in
# each of its files; a file still includes what it uses, so it builds without it too.
function(mosaic_test_pch)
  if(TARGET mosaic_test_pch)
    return()
  endif()
  # Written only when its text changes, so configuring again rebuilds nothing.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/mosaic_test_pch.cpp
    CONTENT "// The translation unit that builds the tests' precompiled header.\n")
  add_library(mosaic_test_pch OBJECT ${CMAKE_BINARY_DIR}/mosaic_test_pch.cpp)
  target_compile_options(mosaic_test_pch PRIVATE ${MOSAIC_WARNINGS})
  target_compile_definitions(mosaic_test_pch PRIVATE MOSAIC_ASSET_DIR="${MOSAIC_ASSET_DIR}")
  target_link_libraries(mosaic_test_pch PRIVATE GTest::gtest nlohmann_json::nlohmann_json spdlog::spdlog)
  target_precompile_headers(mosaic_test_pch PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <spdlog/fmt/fmt.h>
    <string> <vector> <memory> <functional> <map> <optional>)
endfunction()

# mosaic_test(name SOURCES ... LIBS ...): one GoogleTest executable, every TEST registered with ctest.
function(mosaic_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MOSAIC_WARNINGS})
  target_compile_definitions(${name} PRIVATE MOSAIC_ASSET_DIR="${MOSAIC_ASSET_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  mosaic_test_pch()
  target_precompile_headers(${name} REUSE_FROM mosaic_test_pch)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# mosaic_bench(name SOURCES ... LIBS ...)
function(mosaic_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MOSAIC_WARNINGS})
  target_compile_definitions(${name} PRIVATE MOSAIC_ASSET_DIR="${MOSAIC_ASSET_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
