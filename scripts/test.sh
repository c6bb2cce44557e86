#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
# every test in a process of its own, the tests that read or write numbers,
# dates and texts once more under a decimal-comma locale, then every test
# program whole and shuffled.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --sanitize AddressSanitizer + UBSan build in build-asan/
#   scripts/test.sh --tsan     ThreadSanitizer build in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
run=()
case "${1:-}" in
  --sanitize)
    build=build-asan
    flags+=(-DZARN_SANITIZE=ON -DZARN_BUILD_BENCH=OFF)
    # One definition is checked where it matters: a global defined in two
    # modules with different sizes (two layouts of one class) fails the run.
    # The stricter level 2 still trips on same-sized copies by design: the
    # static foundation, controls and platform_qt libraries sit in every
    # shared library and the program, so their globals (g_ProgramOptions,
    # g_pGeodesy, g_nSailingMethod, HKEY_*, CDrawBitmap/CCountryBitmap
    # statics, kFlag* tables, the staticMetaObject of each of their Qt
    # classes) exist once in each module.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_odr_violation=1}"
    # Leaks of libraries the program only loads (scripts/lsan.supp says which).
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}"
    ;;
  --tsan)
    build=build-tsan
    flags+=(-DZARN_TSAN=ON -DZARN_BUILD_BENCH=OFF)
    # Report every race, and fail the test that shows one.
    # Qt's own pooled threads are not instrumented: see scripts/tsan.supp.
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp}"
    # ThreadSanitizer's memory layout does not survive every address space
    # randomisation setting of newer kernels: run the tests without it.
    if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
      run=(setarch "$(uname -m)" -R)
    fi
    ;;
  "")
    # The suite's own build: optimised but without debug information, which
    # halves the compile and link time of a fresh checkout.
    # A warning in the project's own code fails it.
    flags+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
            -DZARN_WERROR=ON
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")
    ;;
  *)
    echo "usage: $0 [--sanitize|--tsan]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
# No core source may be compiled with Qt on its include path.
scripts/check-core-qt.sh "$build"
# Every C++ source follows the root .clang-format.
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
"${run[@]}" ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
# Once more under a decimal-comma locale, the tests that read or write
# numbers, dates and texts: file formats, sentences, settings, tides, wrecks,
# printing and exports, and what the console, the sheets and the dialogs
# show and take. None may follow the user's number format. Tests of window
# behaviour alone (frames, views, menus, mouse tools, pictures, session
# ends) are not run twice. Each test carries its program's name as a label.
locale_programs=(
  platform_core_tests foundation_tests controls_tests chartframework_tests
  navigation_comms_tests navigation_core_tests instruments_tests instruments_ui_tests
  serial_tests serial_ui_tests quaddle_tests tide_tests tide_ui_tests wrecks_tests
  wrecks_ui_tests symbols_tests georef_tests georef_ui_tests console_core_tests
  console_ui_tests properties_tests properties_ui_tests dialogs_core_tests dialogs_ui_tests
  zarn_app_tests zarn_model_tests zarn_demo_tests zarn_options_ui_tests
)
# Of the program's own window tests: printing, exports and uploads, typed
# positions, tides, wrecks, the received sentences and what they show, the
# databases, their imports and the files of a start.
locale_program_suites=(
  ChartPrint ExportFixture GpsUploadLine PositionEntryDlg KeyboardPositionDialogs
  TideCommandsTest DemoTides DiamondFiles WreckCommandsTest NavFixture FixAge ArpaPort
  ConsoleCourseSpeed GpsPortFixture RadarTargets TargetTimeout DatabaseDialogs
  DatabaseMenusDemo StartUpDemo ChartMediaInstall ForeignChart CommandsFixture
)
join() {
  local IFS='|'
  echo "$*"
}
if locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  echo "Running again under LC_ALL=de_DE.UTF-8: the tests that read or write numbers, dates and texts"
  LC_ALL=de_DE.UTF-8 "${run[@]}" ctest --test-dir "$build" -j "$(nproc)" --output-on-failure \
    -L "^($(join "${locale_programs[@]}"))\$"
  LC_ALL=de_DE.UTF-8 "${run[@]}" ctest --test-dir "$build" -j "$(nproc)" --output-on-failure \
    -L '^zarn_app_ui_tests$' -R "^($(join "${locale_program_suites[@]}"))\."
fi
# Every test program once more, whole: all its tests in one process, in a
# shuffled order (the window tests' program in four processes, a fixed
# share of its tests each). A test that depends on what another left
# behind, or on running alone, fails here. The seed is printed (each program prints it
# too); ZARN_TEST_SEED=<n> repeats an order, and so does
#   GTEST_RANDOM_SEED=<n> <test program> --gtest_shuffle
seed="${ZARN_TEST_SEED:-$((RANDOM % 99999 + 1))}"
echo "Running every test program whole, shuffled with seed $seed"
GTEST_RANDOM_SEED="$seed" "${run[@]}" ctest --test-dir "$build/whole-programs" -j "$(nproc)" \
  --output-on-failure
