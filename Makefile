# Thin wrapper over CMake: `make run` builds and starts VELCARO, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test test-release test-tsan build build-all build-asan build-tsan unity-check clang-check \
        deps bench budget clean fuzz

deps:
	@scripts/install-deps

# Release build (build/): the program and the library it needs only.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target velcaro

# Release build of everything: program, tests and benchmarks.
build-all: build
	cmake --build build -j $(JOBS)

# Debug information of the sanitizer builds: line tables (-g1), which the sanitizers' reports and
# a debugger's backtrace read. Full information (-g, with its variable tracking at -O1) took
# three to six times as long to compile; `make build-asan DEBUG_INFO=-g` gives it.
DEBUG_INFO ?= -g1

# AddressSanitizer and UndefinedBehaviorSanitizer build (build-asan/) at -O1: the tests.
build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELCARO_SANITIZE=ON \
	      -DVELCARO_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 $(DEBUG_INFO)" $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

# ThreadSanitizer build without the desktop window (Qt is not instrumented).
build-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELCARO_TSAN=ON -DVELCARO_QT=OFF \
	      -DVELCARO_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 $(DEBUG_INFO)" $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)

# Every folder parsed as one unity batch (no code generated): file-local names that collide
# between two files of a folder fail here, whichever batches the files fall in.
unity-check: build
	cmake --build build -j $(JOBS) --target unity-check

# The library compiled by clang as well (build-clang/): syntax and constant evaluation only, no
# code, each folder as one unity batch (its headers parsed once), so that what clang alone
# refuses shows in CI.
clang-check: deps
	cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DVELCARO_SYNTAX_ONLY=ON -DVELCARO_QT=OFF -DVELCARO_PCH=OFF \
	      -DVELCARO_UNITY_BATCH=1000 $(CMAKE_FLAGS)
	cmake --build build-clang -j $(JOBS) --target velcaro_core

run: build
	scripts/run-velcaro build/velcaro

# Every test once, under AddressSanitizer and UndefinedBehaviorSanitizer; the release program is
# built too, so that it compiles with optimisation on.
# The tests too slow under the sanitizers (they skip themselves there) run in the release build:
# the reacting-system fits, the analyses on several thread counts, the distributions after fits,
# the hybrid fit's standard errors from several starts, the spread of Monte-Carlo refits against
# independent fits, the Monte-Carlo refits of c(s), the distribution and reacting analyses
# reopened; and the runs under a memory limit of the process (ulimit -v), which the sanitizers'
# terabytes of shadow memory never fit.
RELEASE_ONLY_TESTS ?= ReactingFiniteRateTest|ReactingInstantaneousTest|test_analyses\.Parallel|test_analyses\.Fitted|HybridErrorsTest|MonteCarloTruthTest\.Spread|ContinuousErrorsTest|MemoryLimitTest
# Tests run in both builds: the tables of bad-input, result-size, refused-request and
# program-folder findings, the interrupt-then-rerun property (every k in the release build; a
# spread of k under the sanitizers).
RELEASE_TOO_TESTS ?= BadInputFindingsTest|ResultSizeFindingsTest|RefusalFindingsTest|FolderFindingsTest|InterruptRerun
# After each build's tests, passed or not, the ten slowest suites of that run (scripts/slowest-tests).
test: build build-asan
	(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j $(JOBS) --output-on-failure); \
	  rc=$$?; scripts/slowest-tests build-asan; exit $$rc
	cmake --build build -j $(JOBS) --target test_analyses
	(cd build && ctest -j $(JOBS) --output-on-failure -R '$(RELEASE_ONLY_TESTS)|$(RELEASE_TOO_TESTS)'); \
	  rc=$$?; scripts/slowest-tests build; exit $$rc

# The same tests in the release build (not part of CI).
test-release: build-all
	cd build && ctest -j $(JOBS) --output-on-failure

# The tests that start threads (their names say Thread or Worker, or they belong to the thread
# lists of the Lamm solver, to the distribution solver on workers or to the blocks of the
# concentration plane's map) under ThreadSanitizer.
TSAN_TESTS ?= Thread|Worker|MLSolverTest|LammList|LammBlock|PlaneMapBlocks|EPTValues|EPTMap|PlotMetafile|HybridNormalEquations|EbelCurves|VolumeValuesTest.CubeInBlocks|LoadScanSetTest.ParallelAndUnshown|GenerateScriptTest.Velocity|GenerateScriptTest.ExperimentFile|GeneratedFilesTest
test-tsan: build-tsan
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest -j $(JOBS) --output-on-failure -R '$(TSAN_TESTS)'

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	@for b in build/bench/bench_*; do echo "== $$b"; $$b; done

# Compile seconds per 1,000 lines of code of the builds present.
budget:
	@scripts/build-budget $(wildcard build build-asan build-tsan)

# Each fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer, sanitizers; findings in
# build-fuzz/findings). The replay of their inputs is part of `make test`.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-tsan build-fuzz build-clang
