# Level 5 played from the title screen to the well-done popup by the
# maplewhisk binary (tests/levels/level05_tummy.txt); the checker reads the
# trace and the saved tummy picture back.
mw_add_sim_gtest(${CMAKE_CURRENT_LIST_DIR}/script_test.cpp "plat")
