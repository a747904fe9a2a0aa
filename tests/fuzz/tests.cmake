# Bounded-time mutation fuzzing of the loaders that read files from the asset
# pack (plists, particle definitions, PNG pictures). Runs as an ordinary test;
# MW_FUZZ_SECONDS sets the time per target (default 2).
file(GLOB FUZZ_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(f ${FUZZ_TESTS})
  mw_add_gtest(${f} "plat")
endforeach()

# Coverage-guided fuzzing with clang's libFuzzer, for deeper runs by hand
# (not part of the test suite):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DMW_LIBFUZZER=ON -DMW_SANITIZE=ON
#   cmake --build build-fuzz --target fuzz_plist fuzz_png fuzz_particles
#   build-fuzz/tests/fuzz_plist -max_total_time=300
option(MW_LIBFUZZER "Build libFuzzer targets (clang only)" OFF)
if(MW_LIBFUZZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  foreach(m ${MW_PLAT_MODULES})
    target_compile_options(plat_${m} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  foreach(t plist png particles)
    add_executable(fuzz_${t} ${CMAKE_CURRENT_LIST_DIR}/libfuzzer_targets.cpp)
    string(TOUPPER ${t} T)
    target_compile_definitions(fuzz_${t} PRIVATE MW_FUZZ_${T}=1)
    target_compile_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${t} PRIVATE plat)
  endforeach()
endif()
