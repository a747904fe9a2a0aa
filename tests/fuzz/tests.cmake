# Bounded-time mutation fuzzing of the loaders that read files from the asset
# pack (plists, particle definitions, PNG pictures). Runs as an ordinary test;
# MW_FUZZ_SECONDS sets the time per target (default 2).
file(GLOB FUZZ_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(f ${FUZZ_TESTS})
  mw_add_gtest(${f} "plat")
endforeach()
