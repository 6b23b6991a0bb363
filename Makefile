# The two set-up commands: `make demo` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
SANBUILD ?= build-san
CLANGBUILD ?= build-clang
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: all build test test-clang fuzz demo clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Every test on the plain build (end-to-end tests drive the real binaries in tmux), then the unit
# and screen tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and once more built
# by clang (its warnings are errors too) where clang is installed.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|screen'
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory test-clang; \
	else echo "clang++ not installed: the clang build is left out"; fi

test-clang:
	cmake -S . -B $(CLANGBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(CLANGBUILD) -j $(JOBS)
	cd $(CLANGBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|screen'

# Every fuzz target of tests/fuzz for FUZZ_SECONDS each, built by clang with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer; a finding stops with its input kept.
fuzz:
	cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEL_SANITIZE=ON -DZEL_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets
	tools/run_fuzz.sh $(FUZZBUILD) $(FUZZ_SECONDS)

demo: build
	@if [ -x tools/demo.sh ]; then tools/demo.sh $(BUILD); else $(BUILD)/zel830; fi

clean:
	rm -rf $(BUILD) $(SANBUILD) $(CLANGBUILD) $(FUZZBUILD)
