#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, no sanitizers) in a
# folder of its own and starts it with the given arguments:
#   bash scripts/run.sh [arguments...]
# Without a display, run it under a virtual X server:
#   xvfb-run -a -s "-screen 0 1920x1200x24" bash scripts/run.sh
# TANDREL_JOBS sets the number of build jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

build=build/release-run
# The same compiler and linker as the other builds, so the compiler cache serves them all.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DTANDREL_SANITIZE=OFF -DTANDREL_TESTS=OFF -DTANDREL_BENCHMARKS=OFF
cmake --build "$build" --parallel "${TANDREL_JOBS:-$(nproc)}" --target TandrelLoom TandrelDataTree

# The program finds its data tree beside itself, whatever the working folder.
exec "$build/bin/TandrelLoom" "$@"
