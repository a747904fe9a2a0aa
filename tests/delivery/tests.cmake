# Level 10 and level 12 played by the maplewhisk binary
# (tests/levels/level10_full.txt, level12_photo.txt); the checker reads the
# trace for what fragments cannot say (the length of each hand-over, the
# timing of the end) and the pictures the photo shoot wrote.
mw_add_sim_gtest(${CMAKE_CURRENT_LIST_DIR}/script_test.cpp "")
