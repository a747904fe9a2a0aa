# Random play: monkey_script writes a seeded random play of a level scene
# (tests/monkey/soak.sh runs many of them); monkey_levels_test plays one
# short random play of every built level scene and fails on a crash, a
# sanitizer report, a missing file or an error in the log.
add_executable(monkey_script ${CMAKE_CURRENT_SOURCE_DIR}/monkey/monkey_script.cpp)
if(TARGET maplewhisk)
  add_executable(monkey_levels_test ${CMAKE_CURRENT_SOURCE_DIR}/monkey/levels_test.cpp)
  target_include_directories(monkey_levels_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(monkey_levels_test PRIVATE GTest::gtest GTest::gtest_main)
  mw_needs_simulator(monkey_levels_test)
  # One ctest case per scene (the names of monkey::scenes()), so they run in parallel.
  foreach(scene level00 level01 level03 level04 level05 level10_home level10_hospital level10_table
                level10_feeding level12)
    add_test(NAME monkey_${scene} COMMAND monkey_levels_test --gtest_filter=*/RandomPlay.Survives/${scene})
    set_tests_properties(monkey_${scene} PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 180 LABELS "script;level")
  endforeach()
endif()
