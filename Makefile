# make run   builds the Windows program and starts it under Wine
# make test  builds everything and runs every test: native, native under ASan+UBSan, and the
#            Windows build under Wine
# Both install what they need first (scripts/setup.sh).

CMAKE_GEN := -G Ninja
JOBS ?= 2

.PHONY: all setup native sanitize windows test test-native test-sanitize test-windows run bench clean \
        fuzz test-fuzz

all: native windows

setup:
	bash scripts/setup.sh

native: setup
	cmake -S . -B build/native $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/native -j $(JOBS)

sanitize: setup
	cmake -S . -B build/sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZELKO_SANITIZE=ON
	cmake --build build/sanitize -j $(JOBS)

windows: setup
	cmake -S . -B build/win $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build build/win -j $(JOBS)

# The Linux test runs test_cli_interop, which trades containers with the Windows build's
# zelko.exe: build that first so the test runs instead of skipping.
test-native: native windows
	ctest --test-dir build/native --output-on-failure -j $(JOBS)

test-sanitize: sanitize windows
	ctest --test-dir build/sanitize --output-on-failure -j $(JOBS)

test-windows: windows
	scripts/with-display.sh scripts/wine-session.sh ctest --test-dir build/win --output-on-failure -j $(JOBS)

# The container reader's fuzz target (clang, libFuzzer with ASan and UBSan): seeded from the
# fixture containers, it keeps what it learns in build/fuzz/corpus and writes any input that
# breaks it to build/fuzz/artifacts/. `make fuzz` runs it for FUZZ_TIME seconds; the tests run a
# short bounded pass.
FUZZ_TIME ?= 60
fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZELKO_FUZZ=ON
	cmake --build build/fuzz --target fuzz_container fuzz_corpus -j $(JOBS)
	mkdir -p build/fuzz/corpus build/fuzz/artifacts
	build/fuzz/fuzz/fuzz_container -max_total_time=$(FUZZ_TIME) -timeout=60 -print_final_stats=1 \
	  -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus build/fuzz/fuzz/seeds

test-fuzz:
	$(MAKE) fuzz FUZZ_TIME=20

test: test-native test-sanitize test-fuzz test-windows

run: windows
	scripts/run.sh

# One report for both builds against the tools users compare us with (bench/run_bench.py: the
# cipher in memory, file passes, erase, the 10,000-file bundle; installs the other tools with
# apt-get when missing). Prints the table and writes build/bench/report.md. BENCH_RUNS=n runs
# per figure (default 5).
bench: native windows
	cmake --build build/native --target benchmarks zelko -j $(JOBS)
	cmake --build build/win --target benchmarks zelko -j $(JOBS)
	scripts/wine-session.sh python3 bench/run_bench.py

clean:
	rm -rf build
