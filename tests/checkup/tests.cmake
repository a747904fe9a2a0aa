# The health checkup played from the title screen to the well-done popup by
# the maplewhisk binary (tests/levels/level00_checkup.txt); the checker reads
# the trace and the final node tree back.
if(TARGET maplewhisk)
  mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/script_test.cpp "")
  add_dependencies(checkup_script_test maplewhisk)
  if(TARGET assets)
    add_dependencies(checkup_script_test assets)
  endif()
endif()

# The same level against its stored traces and node trees (baseline/): the
# play-through, a play with a child's mistakes and random taps.
if(TARGET maplewhisk)
  mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/baseline_test.cpp "")
  add_dependencies(checkup_baseline_test maplewhisk)
  if(TARGET assets)
    add_dependencies(checkup_baseline_test assets)
  endif()
endif()
