# The two set-up commands: `make demo` and `make test`. Both install the Debian packages they need
# first (tools/install-deps.sh, which .ci/run uses too).
JOBS ?= $(shell nproc)
BUILD ?= build
SANBUILD ?= build-san
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build test demo install uninstall clean

all: build

deps:
	@tools/install-deps.sh

build: deps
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
	@tools/demo.sh $(BUILD)

# The programs, the help file and the manual pages under $(DESTDIR)$(PREFIX); what was put there
# is listed in $(BUILD)/install_manifest.txt, which `make uninstall` removes again.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" tools/uninstall.sh $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD) $(SANBUILD)
