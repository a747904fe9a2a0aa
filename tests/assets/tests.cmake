# The asset-pack check drives the simulator binary, so it needs it built.
mw_add_gtest(${CMAKE_CURRENT_SOURCE_DIR}/assets/missing_test.cpp "plat")
add_dependencies(assets_missing_test maplewhisk assets)
set_tests_properties(assets_missing_test PROPERTIES TIMEOUT 900)

# The pack generator's manifest format, on small lists of its own.
if(TARGET packgen)
  mw_add_gtest(${CMAKE_CURRENT_SOURCE_DIR}/assets/packgen_test.cpp "")
  target_compile_definitions(assets_packgen_test PRIVATE MW_PACKGEN="$<TARGET_FILE:packgen>")
  add_dependencies(assets_packgen_test packgen)
endif()
