# Simulator script tests: the maplewhisk binary plays the scripts of this
# folder headless and the checker reads the trace back.
if(TARGET maplewhisk)
  mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/shell_scripts_test.cpp "")
  target_compile_definitions(scripts_shell_scripts_test PRIVATE MW_SCRIPTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
  add_dependencies(scripts_shell_scripts_test maplewhisk)
  if(TARGET assets)
    add_dependencies(scripts_shell_scripts_test assets)
  endif()
endif()
