# Shared target set-up for every CorvelV2 library, program, test and benchmark.

# -Wall -Wextra must stay clean in our own code; the presets make warnings errors
# (CORVEL_WARNINGS_AS_ERRORS).
function(corvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CORVEL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Sanitizers apply to every target of the build tree, so the bundle, the host tool and the tests
# that load the bundle are instrumented alike.
macro(corvel_apply_sanitizers)
  if(CORVEL_SANITIZE)
    add_compile_options(-fsanitize=${CORVEL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${CORVEL_SANITIZE})
  endif()
endmacro()

# The undefined-behaviour sanitizer's vptr check compares the dynamic type of every object called
# through a pointer with the pointer's class. Across the VST 3 interface the object is another
# program's (a DAW's host context, streams and parameter queues; a plug-in's component), so its type
# is never one of ours and the first call would stop the program. The libraries, whose code makes
# such calls, and the bundle leave the check out; the test and tool programs keep it.
function(corvel_no_vptr_check target)
  if(CORVEL_SANITIZE MATCHES "undefined|vptr")
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# corvel_library(NAME [SOURCES file.cpp...] [EXCLUDE file.cpp...] [DEPS lib...])
# A static library from every .cpp of the current folder, or from the SOURCES named, less the files
# named in EXCLUDE (so that one folder can hold two libraries). Headers are included by their path
# from the project root ("dsp/FftTransform.h"). A folder without sources yet gives an interface
# library, so that other targets can already name it.
function(corvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    corvel_warnings(${name})
    corvel_no_vptr_check(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# corvel_test_folder(DEPS lib... [DEFINITIONS NAME=value...] [DEPENDS target...] [ENVIRONMENT VAR=value...])
# Every *_test.cpp of the current folder becomes one GoogleTest program, registered with CTest and
# labelled with the folder's name (the test presets select folders by label).
# One program per file keeps tests that replace global operators (allocation counters) apart.
# Every program links corvel_test_support (tests/CMakeLists.txt), which moves XDG_DATA_HOME into
# the temporary folder before any test runs: a plug-in constructed by a test never keeps its data
# folder in the real home folder. Tests that write into the data folder take a private folder.
# DEFINITIONS are compile definitions for every program (paths of built artefacts, for instance);
# DEPENDS are targets that must be built before the programs (the bundle, the host tool).
# ENVIRONMENT is set for every test of the folder when CTest runs it (a library to preload, say).
# Every program reuses the precompiled test-framework headers of corvel_test_headers
# (tests/CMakeLists.txt), which are most of what a test file costs to compile.
# The target tests_<folder> builds every program of the folder, so that a build tree can be limited
# to one folder's tests (the thread-sanitizer preset builds only tests_concurrency).
function(corvel_test_folder)
  cmake_parse_arguments(ARG "" "" "DEPS;DEFINITIONS;DEPENDS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_custom_target(tests_${folder})
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} corvel_test_support GTest::gtest GTest::gtest_main
      GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    if(ARG_DEPENDS)
      add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    corvel_warnings(${target})
    target_precompile_headers(${target} REUSE_FROM corvel_test_headers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 loses the system-header mark of the standard library's code that reaches a test
      # through the precompiled header, and then reports its well-known false positives in
      # std::string's inlined copies as the test's own. The sanitizer build checks the bounds.
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
    endif()
    add_dependencies(tests_${folder} ${target})
    if(ARG_ENVIRONMENT)
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder} ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder})
    endif()
  endforeach()
endfunction()

# corvel_add_vst3_bundle(TARGET NAME SOURCES file.cpp... LIBS lib... EXPORTS version-script)
# A VST 3 bundle as hosts on Linux expect it:
#   ${CMAKE_BINARY_DIR}/NAME.vst3/Contents/x86_64-linux/NAME.so   (the module)
#   ${CMAKE_BINARY_DIR}/NAME.vst3/Contents/Resources/             (resources)
# The module is a thin target: its SOURCES hold only the exported entry points, everything else
# comes from the static LIBS. The version script exports the entry symbols and hides the rest, and
# the link fails on any undefined symbol.
function(corvel_add_vst3_bundle target)
  cmake_parse_arguments(ARG "" "NAME;EXPORTS" "SOURCES;LIBS" ${ARGN})
  set(bundle_dir ${CMAKE_BINARY_DIR}/${ARG_NAME}.vst3)
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${ARG_EXPORTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS} -Wl,-z,defs)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  corvel_warnings(${target})
  corvel_no_vptr_check(${target})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Resources
    VERBATIM)
  # cmake --install puts the bundle into the install prefix, the VST 3 folder itself
  # (PREFIX/NAME.vst3/...); CMakeLists.txt makes ~/.vst3 the default prefix.
  install(TARGETS ${target} LIBRARY DESTINATION ${ARG_NAME}.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux)
  install(DIRECTORY ${bundle_dir}/Contents/Resources DESTINATION ${ARG_NAME}.vst3/Contents)
endfunction()
