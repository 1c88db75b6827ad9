# Build conventions shared by every engine library, the game, the tests and the benchmarks.

add_compile_options(-Wall -Wextra)
if(ORVANE_WERROR)
  add_compile_options(-Werror)
endif()
if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORVANE_TSAN)
  if(ORVANE_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be built together")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANE_FUZZ needs clang (CC=clang CXX=clang++) for libFuzzer")
  endif()
  # Every library gets coverage for the fuzzer without its main; each fuzz target links libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(ORVANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(ORVANE_INCLUDE_DIR ${ORVANE_ROOT}/external/Orvane/include)

# orvane_library(<name> [DIRS dir...] [SOURCES file...] [DEPENDS target...] [LIBS lib...])
# Makes the static library orvane_<name> (alias Orvane::<name>) from the .cpp files of the
# listed folders (relative to the calling CMakeLists, "." by default) plus any SOURCES.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT ARG_DIRS AND NOT ARG_SOURCES)
    set(ARG_DIRS .)
  endif()
  set(sources ${ARG_SOURCES})
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(orvane_${name} STATIC ${sources})
  add_library(Orvane::${name} ALIAS orvane_${name})
  target_include_directories(orvane_${name} PUBLIC ${ORVANE_INCLUDE_DIR})
  target_link_libraries(orvane_${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
endfunction()

# orvane_test(<name> [DIRS dir...] [SOURCES file...] [DEPENDS target...] [ENVIRONMENT var=value...])
# One GoogleTest executable from the .cpp files of the listed folders, registered with CTest.
function(orvane_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_DIRS AND NOT ARG_SOURCES)
    set(ARG_DIRS .)
  endif()
  set(sources ${ARG_SOURCES})
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} orvane_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
