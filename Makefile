# The two set-up commands: `make demo` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
SANBUILD ?= build-san

.PHONY: all build test demo clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Every test on the plain build (end-to-end tests drive the real binaries in tmux), then the unit
# and screen tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|screen'

demo: build
	@if [ -x tools/demo.sh ]; then tools/demo.sh $(BUILD); else $(BUILD)/zel830; fi

clean:
	rm -rf $(BUILD) $(SANBUILD)
