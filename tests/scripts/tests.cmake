# Simulator script tests: the maplewhisk binary plays the scripts of this
# folder headless and the checker reads the trace back.
mw_add_sim_gtest(${CMAKE_CURRENT_LIST_DIR}/shell_scripts_test.cpp "")
if(TARGET scripts_shell_scripts_test)
  target_compile_definitions(scripts_shell_scripts_test PRIVATE MW_SCRIPTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
endif()
