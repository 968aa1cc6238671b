# make run   builds the Windows program and starts it under Wine
# make test  builds everything and runs every test: native, native under ASan+UBSan, and the
#            Windows build under Wine
# Both install what they need first (scripts/setup.sh).

CMAKE_GEN := -G Ninja
JOBS ?= 2

.PHONY: all setup native sanitize windows test test-native test-sanitize test-windows run bench clean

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
	scripts/with-display.sh ctest --test-dir build/win --output-on-failure -j $(JOBS)

test: test-native test-sanitize test-windows

run: windows
	scripts/run.sh

bench: native
	cmake --build build/native --target benchmarks -j $(JOBS)
	build/native/bench/zelko_bench

clean:
	rm -rf build
