# The two entry points of a fresh machine: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: setup configure build game play test sanitize tsan fuzz bench fresh-check clean

setup:
	bash tools/setup.sh

# Line tables only (-g1): backtraces and sanitizer reports keep file and line, and a build from scratch takes a
# quarter less time; a debugger that shows variables wants the debug preset (cmake --preset debug).
DEBUG_INFO ?= -g1
configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG"

# Everything: the game, the backend, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only what playing needs.
game: configure
	cmake --build $(BUILD) -j$(JOBS) --target mosaic

play: game
	bash tools/play.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan, without benchmarks).
sanitize: setup
	cmake --preset asan
	cmake --build --preset asan -j$(JOBS)
	ctest --preset asan -j$(JOBS)

# The whole suite under ThreadSanitizer (build-tsan).
tsan: setup
	cmake --preset tsan
	cmake --build --preset tsan -j$(JOBS)
	ctest --preset tsan -j$(JOBS)

# Each libFuzzer target for FUZZ_SECONDS from its seeds (clang, build-fuzz); prints the runs per target.
FUZZ_SECONDS ?= 60
fuzz: setup
	JOBS=$(JOBS) bash tools/fuzz.sh $(FUZZ_SECONDS)

bench: build
	bash tools/bench.sh $(BUILD)

# `make play` on a freshly made minimal Debian 12 root (needs root; see tools/fresh-machine-check.sh).
fresh-check:
	bash tools/fresh-machine-check.sh

clean:
	rm -rf $(BUILD)
