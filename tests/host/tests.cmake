# The JVM test: a real Java virtual machine with stand-in host classes loads
# the native library (the Android start file, the platform and the game) and
# checks the calls both ways.
find_package(Java 11 COMPONENTS Development Runtime)
if(Java_FOUND)
  set(MW_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})
  add_library(maplewhisk_jni SHARED
    ${CMAKE_SOURCE_DIR}/proj.android-studio/app/jni/main.cpp
    ${MW_HOST_DIR}/host_probe.cpp)
  target_link_libraries(maplewhisk_jni PRIVATE game plat)
  # The start file refers to the game's start hook weakly, which does not
  # pull it out of the game's archive: ask for it by its (mangled) name.
  target_link_options(maplewhisk_jni PRIVATE "LINKER:--undefined=_Z12appStartHookv")

  file(GLOB_RECURSE MW_HOST_JAVA CONFIGURE_DEPENDS ${MW_HOST_DIR}/java/*.java)
  set(MW_HOST_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/host_classes)
  add_custom_command(
    OUTPUT ${MW_HOST_CLASSES}/stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MW_HOST_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${MW_HOST_CLASSES} ${MW_HOST_JAVA}
    COMMAND ${CMAKE_COMMAND} -E touch ${MW_HOST_CLASSES}/stamp
    DEPENDS ${MW_HOST_JAVA}
    COMMENT "Compiling the stand-in host classes")
  set(MW_HOST_LAUNCHER ${CMAKE_CURRENT_BINARY_DIR}/host_launcher)
  set(MW_HOST_LAUNCHER_JAVA ${MW_HOST_DIR}/launcher/com/maplewhisk/test/IsolatedLauncher.java)
  add_custom_command(
    OUTPUT ${MW_HOST_LAUNCHER}/stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MW_HOST_LAUNCHER}
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${MW_HOST_LAUNCHER} ${MW_HOST_LAUNCHER_JAVA}
    COMMAND ${CMAKE_COMMAND} -E touch ${MW_HOST_LAUNCHER}/stamp
    DEPENDS ${MW_HOST_LAUNCHER_JAVA}
    COMMENT "Compiling the isolating launcher")
  add_custom_target(host_java_classes ALL DEPENDS ${MW_HOST_CLASSES}/stamp ${MW_HOST_LAUNCHER}/stamp)
  add_dependencies(maplewhisk_jni host_java_classes)

  set(MW_JVM_ENV "${MW_TEST_ENV}")
  if(MW_SANITIZE)
    # The JVM is not built with the sanitizers: their runtime must come first,
    # and the JVM's own signal use and heap must be left alone.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE MW_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(FILTER MW_JVM_ENV EXCLUDE REGEX "^ASAN_OPTIONS=")
    list(APPEND MW_JVM_ENV "LD_PRELOAD=${MW_ASAN_RUNTIME}"
         "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0")
  endif()
  add_test(NAME host_jvm_test
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Xss4m -cp ${MW_HOST_CLASSES}
                   -Dmw.assets=${CMAKE_BINARY_DIR}/assets -Dmw.trackingId=${MW_ANALYTICS_TRACKING_ID}
                   -Dmw.keyText=${MW_HOST_KEY_TEXT} -Dmw.keyCode=${MW_HOST_KEY_CODE}
                   com.maplewhisk.test.HostTest $<TARGET_FILE:maplewhisk_jni>)
  set_tests_properties(host_jvm_test PROPERTIES ENVIRONMENT "${MW_JVM_ENV}" TIMEOUT 120
                       FAIL_REGULAR_EXPRESSION "WARNING in native method|exceeds capacity|FATAL ERROR|FAIL:")
  # The host classes behind a class loader of their own, as on Android.
  add_test(NAME host_jvm_loader_test
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${MW_HOST_LAUNCHER}
                   com.maplewhisk.test.IsolatedLauncher ${MW_HOST_CLASSES} $<TARGET_FILE:maplewhisk_jni>)
  set_tests_properties(host_jvm_loader_test PROPERTIES ENVIRONMENT "${MW_JVM_ENV}" TIMEOUT 120
                       FAIL_REGULAR_EXPRESSION "WARNING in native method|exceeds capacity|FATAL ERROR|FAIL:"
                       PASS_REGULAR_EXPRESSION "IsolatedCheck: all checks passed")
endif()

# The bridge's desktop host and the entry-point registry, without a JVM.
mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/bridge_test.cpp "plat")
# Entry points called from a host thread: also run under ThreadSanitizer.
set_tests_properties(host_bridge_test PROPERTIES LABELS thread)

# The game started as the Android host starts it, on the headless audio backend.
mw_add_gtest(${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp "game;plat")
