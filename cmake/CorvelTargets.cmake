# Shared target set-up for every CorvelV2 library, program, test and benchmark.

# Warnings are errors in our own code: -Wall -Wextra must stay clean.
function(corvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Sanitizers apply to every target of the build tree, so the bundle, the host tool and the tests
# that load the bundle are instrumented alike.
macro(corvel_apply_sanitizers)
  if(CORVEL_SANITIZE)
    add_compile_options(-fsanitize=${CORVEL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${CORVEL_SANITIZE})
  endif()
endmacro()

# corvel_library(NAME [DEPS lib...])
# A static library from every .cpp of the current folder. Headers are included by their path from
# the project root ("dsp/FftTransform.h"). A folder without sources yet gives an interface library,
# so that other targets can already name it.
function(corvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    corvel_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# corvel_test_folder(DEPS lib... [LABELS label...])
# Every *_test.cpp of the current folder becomes one GoogleTest program, registered with CTest.
# One program per file keeps tests that replace global operators (allocation counters) apart.
function(corvel_test_folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    corvel_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${folder};${ARG_LABELS}")
  endforeach()
endfunction()
