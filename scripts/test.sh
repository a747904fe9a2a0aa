#!/usr/bin/env bash
# The whole test suite: builds the game with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/) and runs every test through ctest,
# then builds only the thread tests (ctest label "thread") with
# ThreadSanitizer (build-tsan/) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

bash scripts/setup.sh asan
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/default-java}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DMW_TSAN=ON -DMW_BENCH=OFF "${launcher[@]}" \
      -DJAVA_HOME="$JAVA_HOME" >/dev/null
cmake --build build-tsan -j "$jobs" --target mw_thread_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest -L thread --output-on-failure -j "$jobs" --timeout 600)
