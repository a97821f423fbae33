# Helpers shared by every folder.

# ddc_library(name SOURCES ... LIBS ...): a static logic or widget library rooted at the repository.
function(ddc_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# ddc_test(name [GUI] SOURCES ... LIBS ...): one GoogleTest program registered with ctest.
# Its main creates a QCoreApplication, or a QApplication with GUI. Tests run with the offscreen Qt
# platform; DDC_TEST_DATA names the folder "data" beside the test sources.
function(ddc_test name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(DDC_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_GUI)
    set(_main ddc_test_main_gui)
  else()
    set(_main ddc_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${_main} ddc_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE DDC_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# ddc_fuzz(name SOURCE file LIBS ... CORPUS dir): a libFuzzer target under clang with DDC_FUZZ,
# otherwise a plain program that replays the seed corpus once, registered with ctest.
function(ddc_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(DDC_FUZZ)
    add_executable(${name} ${A_SOURCE})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fuzz)
    set_property(GLOBAL APPEND PROPERTY DDC_FUZZ_TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY DDC_FUZZ_CORPORA "${name}=${A_CORPUS}")
  else()
    add_executable(${name} ${A_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name} ${A_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# ddc_bench(name [GUI] SOURCES ... LIBS ...): a Google Benchmark program. With GUI its main owns a
# QApplication (offscreen unless QT_QPA_PLATFORM says otherwise) for the whole run.
function(ddc_bench name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} ddc_bench_main_gui benchmark::benchmark)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()
