# The asset-pack check drives the simulator binary, so it needs it built.
mw_add_gtest(${CMAKE_CURRENT_SOURCE_DIR}/assets/missing_test.cpp "plat")
add_dependencies(assets_missing_test maplewhisk assets)
set_tests_properties(assets_missing_test PROPERTIES TIMEOUT 900)
