# make run   builds the Windows program and starts it under Wine
# make test  builds everything and runs every test: native, native under ASan+UBSan, the
#            threaded jobs' tests under TSan, and the Windows build under Wine
# Both install what they need first (scripts/setup.sh).

CMAKE_GEN := -G Ninja
JOBS ?= 2

.PHONY: all setup native sanitize windows test test-native test-sanitize test-windows run bench clean \
        fuzz fuzz-build test-fuzz release test-release threads test-threads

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

# The tests whose jobs run on worker threads (the pool, stored and compressed bodies, bundles,
# the wipe's early flush), built with ThreadSanitizer: a data race between the job's thread and
# a worker fails them.
THREAD_TESTS := test_pool test_encrypt test_encrypt_faults test_decrypt test_decrypt_faults \
                test_bundle test_roundtrip test_wipe
threads: setup
	cmake -S . -B build/threads $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build build/threads -j $(JOBS) --target $(THREAD_TESTS)

test-threads: threads
	ctest --test-dir build/threads --output-on-failure -j $(JOBS) \
	  -R '^($(subst $(eval) ,|,$(strip $(THREAD_TESTS))))$$'

test-windows: windows
	scripts/with-display.sh scripts/wine-session.sh ctest --test-dir build/win --output-on-failure -j $(JOBS)

# The container reader's fuzz target (clang, libFuzzer with ASan and UBSan), seeded from the
# fixture containers. `make fuzz` explores for FUZZ_TIME seconds, keeping what it learns in
# build/fuzz/corpus and writing any input that breaks it to build/fuzz/artifacts/. The tests only
# replay the seeds, once each, so a test run is repeatable.
FUZZ_TIME ?= 60
fuzz-build: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZELKO_FUZZ=ON
	cmake --build build/fuzz --target fuzz_container fuzz_corpus -j $(JOBS)

fuzz: fuzz-build
	mkdir -p build/fuzz/corpus build/fuzz/artifacts
	build/fuzz/fuzz/fuzz_container -max_total_time=$(FUZZ_TIME) -timeout=60 -print_final_stats=1 \
	  -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus build/fuzz/fuzz/seeds

test-fuzz: fuzz-build
	build/fuzz/fuzz/fuzz_container -timeout=60 build/fuzz/fuzz/seeds/*

# The release artefacts in build/release/: the Windows zip and the Debian package of the tool.
release: setup
	bash scripts/release.sh

# Two release builds in fresh clones must give the same bytes; the zip's Zelko.exe, unpacked and
# checked against its checksums, must make a self-decrypting file that works under Wine.
test-release: windows
	bash scripts/check-reproducible.sh
	rm -rf build/reproducible/unpacked && mkdir -p build/reproducible/unpacked
	cd build/reproducible/unpacked && unzip -q ../zelko-*-win32.zip && cd zelko-*-win32 && \
	  sha256sum -c --quiet SHA256SUMS.txt
	ZELKO_SHIPPED=$$(ls $(CURDIR)/build/reproducible/unpacked/zelko-*-win32/Zelko.exe) \
	  scripts/with-display.sh scripts/wine-session.sh scripts/wine-run.sh \
	  build/win/tests/test_stub.exe --gtest_filter='StubTest.ShippedProgram*'

test: test-native test-sanitize test-threads test-fuzz test-windows test-release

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
