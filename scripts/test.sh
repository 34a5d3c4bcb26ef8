#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test through CTest under a virtual X server (the GL tests need one).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# CI builds a fresh clone in another folder right after the developer's own
# run: with paths taken relative to the clone and the working folder left out
# of the hash, a commit that was already built here compiles from the cache.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
# Generated files (moc, resources) are younger than the compile that reads
# them in a fresh clone; their contents are hashed all the same. The core's
# precompiled header is reused by its contents too.
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

# -O1: sanitizer builds at -O0 make the solver scenes crawl, and compile no
# faster; -g1 keeps the line tables the sanitizers' stack traces need.
# clang generates the instrumented code in about two thirds of gcc's time,
# and lld links the large sanitized test programs faster than ld.
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DTANDREL_SANITIZE=ON -DTANDREL_BENCHMARKS=OFF
# The build and the tests report their own wall and CPU times.
time cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/Tests/Support/lsan.supp:print_suppressions=0}
# Tests run side by side on few cores: OpenMP threads that spin while they
# wait would starve each other.
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each suite that shows windows starts a virtual X server of its own (see
# Tests/Support/own-x-server.sh); without a display of the caller's, a test
# that forgot to ask for one fails instead of sharing.
# One test more than there are cores: the window suites wait on their
# screens and on the program's start timer, and with one test per core
# those waits left a core idle for a twentieth of the run.
time env --unset=DISPLAY \
  ctest --test-dir "$build" --output-on-failure --parallel "$(($(nproc) + 1))" --timeout 600
