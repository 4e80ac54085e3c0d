# Thin wrapper over CMake: `make run` builds and starts VELCARO, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test test-tsan build build-asan build-tsan deps bench clean fuzz

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELCARO_SANITIZE=ON \
	      -DVELCARO_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

# ThreadSanitizer build without the desktop window (Qt is not instrumented).
build-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELCARO_TSAN=ON -DVELCARO_QT=OFF \
	      -DVELCARO_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)

run: build
	scripts/run-velcaro build/velcaro

# Release tests first, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-asan
	cd build && ctest -j $(JOBS) --output-on-failure
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j $(JOBS) --output-on-failure

# The tests that start threads (their names say Thread or Worker, or they belong to the thread
# lists of the Lamm solver) under ThreadSanitizer.
TSAN_TESTS ?= Thread|Worker|LammList
test-tsan: build-tsan
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest -j $(JOBS) --output-on-failure -R '$(TSAN_TESTS)'

bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b; done

# Each fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer, sanitizers; findings in
# build-fuzz/findings). The replay of their inputs is part of `make test`.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
