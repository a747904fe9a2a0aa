# Simulator tests and the thread tests.
#
# Thread tests carry the ctest label "thread"; scripts/test.sh builds the
# target mw_thread_tests in a ThreadSanitizer build (build-tsan) and runs
# `ctest -L thread` there. Any area may label its own tests "thread": the
# target below collects every labelled test program at the end of this folder.
if(TEST platform_base_threads_test)
  set_tests_properties(platform_base_threads_test PROPERTIES LABELS thread)
endif()
if(TEST platform_core_application_test)
  set_tests_properties(platform_core_application_test PROPERTIES LABELS thread)
endif()

add_custom_target(mw_thread_tests)
function(mw_collect_thread_tests)
  get_property(all_tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
  foreach(t ${all_tests})
    get_test_property(${t} LABELS labels)
    if(labels AND "thread" IN_LIST labels AND TARGET ${t})
      add_dependencies(mw_thread_tests ${t})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} CALL mw_collect_thread_tests)

# The script language and the command line, without the engine.
add_executable(sim_script_test ${CMAKE_CURRENT_SOURCE_DIR}/sim/script_test.cpp
               ${CMAKE_SOURCE_DIR}/app/Script.cpp ${CMAKE_SOURCE_DIR}/app/ScriptSteps.cpp
               ${CMAKE_SOURCE_DIR}/app/Options.cpp)
target_include_directories(sim_script_test PRIVATE ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(sim_script_test PRIVATE GTest::gtest GTest::gtest_main)
add_test(NAME sim_script_test COMMAND sim_script_test)
set_tests_properties(sim_script_test PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 60)

# The simulator program driven by scripts.
if(TARGET maplewhisk)
  add_executable(sim_simulator_test ${CMAKE_CURRENT_SOURCE_DIR}/sim/simulator_test.cpp)
  target_link_libraries(sim_simulator_test PRIVATE GTest::gtest GTest::gtest_main)
  target_include_directories(sim_simulator_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  mw_needs_simulator(sim_simulator_test)
  add_test(NAME sim_simulator_test COMMAND sim_simulator_test)
  set_tests_properties(sim_simulator_test PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 300)
endif()

# The game's mount entry point called from a host thread during frames.
if(TARGET game)
  add_executable(sim_mount_thread_test ${CMAKE_CURRENT_SOURCE_DIR}/sim/mount_thread_test.cpp)
  target_link_libraries(sim_mount_thread_test PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>" plat
                        GTest::gtest GTest::gtest_main)
  add_test(NAME sim_mount_thread_test COMMAND sim_mount_thread_test)
  set_tests_properties(sim_mount_thread_test PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 120 LABELS thread)
endif()

# Script cases: every tests/sim/scripts/NAME.txt with its NAME.expect is one
# test, sim_case_NAME (see script_case.cpp for the expect format). The demo
# script of the README is a case too.
if(TARGET maplewhisk)
  add_executable(sim_script_case ${CMAKE_CURRENT_SOURCE_DIR}/sim/script_case.cpp)
  target_include_directories(sim_script_case PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  add_dependencies(sim_script_case maplewhisk)
  if(TARGET assets)
    add_dependencies(sim_script_case assets)
  endif()
  file(GLOB MW_SCRIPT_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sim/scripts/*.expect)
  foreach(expect ${MW_SCRIPT_CASES})
    get_filename_component(case ${expect} NAME_WE)
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/sim/scripts/${case}.txt)
    if(case STREQUAL "demo")
      set(script ${CMAKE_SOURCE_DIR}/app/scripts/demo.txt)
    endif()
    add_test(NAME sim_case_${case}
             COMMAND sim_script_case $<TARGET_FILE:maplewhisk> ${script} ${expect} ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(sim_case_${case} PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 120 LABELS script)
  endforeach()
endif()
