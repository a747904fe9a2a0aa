# The desktop window under a virtual X server (Debian's xvfb): the test
# program runs inside xvfb-run, with SDL's dummy audio driver.
# Leak checking is off for this one test, and only for what the system's
# libraries keep: with it on, each window started reports 1,272 bytes in 4
# allocations, none of them the game's: 1,032 bytes from libdbus-1 (SDL's
# D-Bus connection) and 128 + 2 x 56 bytes from Mesa's software GL driver
# and its libLLVM. Mesa is unloaded before the leak report is made, so its
# frames show as "<unknown module>" and an LSan suppression file cannot name
# them; the game's own allocations are leak-checked by every other test,
# including the simulator runs of the same scripts.
find_program(MW_XVFB_RUN xvfb-run)
if(MW_XVFB_RUN)
  add_executable(desktop_window_test ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
  target_link_libraries(desktop_window_test PRIVATE plat_desktop GTest::gtest GTest::gtest_main)
  target_include_directories(desktop_window_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
  add_test(NAME desktop_window_test
           COMMAND ${MW_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:desktop_window_test>)
  set(MW_WINDOW_ENV "${MW_TEST_ENV}")
  list(FILTER MW_WINDOW_ENV EXCLUDE REGEX "^ASAN_OPTIONS=")
  list(APPEND MW_WINDOW_ENV "ASAN_OPTIONS=detect_leaks=0" "SDL_AUDIODRIVER=dummy" "SDL_RENDER_DRIVER=software")
  set_tests_properties(desktop_window_test PROPERTIES ENVIRONMENT "${MW_WINDOW_ENV}" TIMEOUT 120 RUN_SERIAL ON)
endif()

# The SDL2_mixer backend on SDL's dummy audio driver (no device needed).
mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/sdl_audio_test.cpp "plat_desktop")
set(MW_SDL_AUDIO_ENV "${MW_TEST_ENV}")
list(FILTER MW_SDL_AUDIO_ENV EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND MW_SDL_AUDIO_ENV "ASAN_OPTIONS=detect_leaks=0" "SDL_AUDIODRIVER=dummy")
# The mixer's finished callback runs on the audio thread: also run under
# ThreadSanitizer.
set_tests_properties(desktop_sdl_audio_test PROPERTIES ENVIRONMENT "${MW_SDL_AUDIO_ENV}" LABELS thread)
