#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every
# test: a normal build, its window tests once more on Wayland, one build
# under AddressSanitizer and UBSan, the package (built with plain cmake and
# CMake's default generator, and a second time, which must give the same
# bytes), the web page, the benchmarks, the hardening,
# the fuzz targets, and the Windows build under Wine; CI runs this. With --quick,
# only the normal build and its tests, for daily work.
# Usage: test.sh [--quick]
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
--quick) quick=true ;;
"") ;;
*) echo "usage: test.sh [--quick]" >&2; exit 2 ;;
esac

# Each stage's heading, and its elapsed time when the next one starts; the
# total at the end, or where a stage failed, so a slow stage shows in every
# log.
stage_name=""
stage_start=$SECONDS
duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
end_stage() {
  if [ -n "$stage_name" ]; then
    echo "== $stage_name: $(duration $((SECONDS - stage_start)))"
  fi
  stage_name=""
}
stage() {
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}
on_exit() {
  status=$?
  end_stage
  word=passed
  [ $status -eq 0 ] || word=failed
  echo "== total: $(duration $SECONDS), $word"
}
trap on_exit EXIT

stage "packages"
scripts/install-deps.sh

stage "formatting"
# Every C++ file of the repository, new ones not yet added included.
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' |
  xargs -0 -r clang-format --dry-run -Werror

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

stage "tests"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" -LE wayland
$quick && exit 0

# Only the normal build: Weston loads a test module that a sanitizer build
# would instrument, and LeakSanitizer reports what libwayland-client leaves
# allocated at exit.
stage "the window's tests on Wayland, under headless Weston, mutter and KWin"
scripts/wayland-tests.sh build

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTOVRIK_SANITIZE=ON -DTOVRIK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

stage "Debian package: built with plain cmake, validated, installed and removed"
scripts/check-package.sh

stage "Debian package: built again from a copy in another folder, the same bytes"
scripts/reproducible.sh deb

stage "offline web page in headless Chromium"
scripts/web-test.sh build

stage "every benchmark once, briefly, so that one that fails or crashes fails here"
scripts/bench-once.sh build

stage "hardened binaries"
scripts/check-hardening.sh build

stage "fuzz targets, briefly"
scripts/fuzz.sh 10

stage "Qt for Windows, built once into the cache"
scripts/windows-qt.sh >/dev/null

stage "the Windows build, its tests under Wine, the zip and the installer installed"
scripts/windows.sh
