# The health checkup played from the title screen to the well-done popup by
# the maplewhisk binary (tests/levels/level00_checkup.txt); the checker reads
# the trace and the final node tree back.
mw_add_sim_gtest(${CMAKE_CURRENT_LIST_DIR}/script_test.cpp "")

# The same level against its stored traces and node trees (baseline/): the
# play-through, a play with a child's mistakes and random taps.
mw_add_sim_gtest(${CMAKE_CURRENT_LIST_DIR}/baseline_test.cpp "")
