# Level scripts: every tests/levels/NAME.txt with its NAME.expect is the test
# level_NAME, checked by the script-case checker of tests/sim (trace fragments
# in order, `! fragment` absent, `tree fragment` in the final node tree).
# tests/assets/missing_test.cpp plays every level script as well and fails on
# any missing file.
if(TARGET maplewhisk)
  file(GLOB MW_LEVEL_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/levels/*.expect)
  foreach(expect ${MW_LEVEL_CASES})
    get_filename_component(case ${expect} NAME_WE)
    add_test(NAME level_${case}
             COMMAND sim_script_case $<TARGET_FILE:maplewhisk> ${CMAKE_CURRENT_SOURCE_DIR}/levels/${case}.txt
                     ${expect} ${CMAKE_BINARY_DIR}/assets)
    set_tests_properties(level_${case} PROPERTIES ENVIRONMENT "${MW_TEST_ENV}" TIMEOUT 300 LABELS "script;level")
  endforeach()
endif()
