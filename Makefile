# The two set-up commands: `make demo` and `make test`. Both install the Debian packages they need
# first (tools/install-deps.sh, which .ci/run uses too).
JOBS ?= $(shell nproc)
BUILD ?= build
SANBUILD ?= build-san
CLANGBUILD ?= build-clang
FUZZBUILD ?= build-fuzz
TSANBUILD ?= build-tsan
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build test test-plain test-san test-clang test-clang-if-installed test-tsan fuzz demo bench \
        install uninstall clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test on the plain build (end-to-end tests drive the real binaries in tmux), the unit and
# screen tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and once more built by
# clang (its warnings are errors too) where clang is installed. The three run side by side: the
# end-to-end tests spend their time waiting on the 1200-baud line, so the sanitizer and clang builds
# (at a lower priority, so that the plain build comes first) take the cores meanwhile, and so does
# the ThreadSanitizer build of the test that runs two sessions on two threads. Each part's output is
# printed whole when it ends; any failure fails make test, once the other parts are done.
test: deps
	@echo "make test: the plain build with every test, the sanitizer, clang and thread sanitizer builds side by side"
	@$(MAKE) --no-print-directory -k -j4 --output-sync=target test-plain test-san test-clang-if-installed test-tsan \
	  LOW_PRIORITY="nice -n 10"

# Builds inside the parallel make above get their own -j, not make's job slots.
CMAKE_BUILD = env -u MAKEFLAGS -u MFLAGS cmake --build
LOW_PRIORITY ?=

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE_BUILD) $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "== $(BUILD): every test passed"

test-san:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON
	$(LOW_PRIORITY) $(CMAKE_BUILD) $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|screen'
	@echo "== $(SANBUILD): the unit and screen tests passed under the sanitizers"

test-clang-if-installed:
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory test-clang; \
	else echo "clang++ not installed: the clang build is left out"; fi

test-clang:
	cmake -S . -B $(CLANGBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(LOW_PRIORITY) $(CMAKE_BUILD) $(CLANGBUILD) -j $(JOBS)
	cd $(CLANGBUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|screen'
	@echo "== $(CLANGBUILD): the unit and screen tests passed built by clang"

# Two sessions programming at once on two threads, each against its own simulator, built with
# ThreadSanitizer: any report of a data race fails the test.
test-tsan:
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TSAN=ON
	$(LOW_PRIORITY) $(CMAKE_BUILD) $(TSANBUILD) -j $(JOBS) --target two_sessions_test zel830-sim
	cd $(TSANBUILD) && TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest --output-on-failure -R '^TwoSessions\.'
	@echo "== $(TSANBUILD): two sessions on two threads without a data race"

# Every fuzz target of tests/fuzz for FUZZ_SECONDS each, built by clang with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer; a finding stops with its input kept.
fuzz:
	cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEL_SANITIZE=ON -DZEL_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets
	tools/run_fuzz.sh $(FUZZBUILD) $(FUZZ_SECONDS)

# The benchmarks of bench/ one after the other, each printing its figures beside its goals; the
# link benches run against the paced simulator (three runs each, medians; about half an hour, the
# real 1200 baud). Figures to read, never part of a test run.
BENCHES ?= editor_bench printout_bench link_bench link_program_bench
bench: build
	@status=0; for b in $(BENCHES); do echo "== $$b"; $(BUILD)/bench/$$b || status=1; done; exit $$status

# Only what the demo runs (the program, its help file and the simulator), not the tests, so the
# welcome screen is up soon after a fresh clone. It runs in $(BUILD)/demo (see tools/demo.sh).
DEMO_TARGETS = zel830 zel830_help zel830-sim

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@tools/demo.sh $(BUILD)

# The programs, the help file and the manual pages under $(DESTDIR)$(PREFIX); what was put there
# is listed in $(BUILD)/install_manifest.txt, which `make uninstall` removes again.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" tools/uninstall.sh $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD) $(SANBUILD) $(CLANGBUILD) $(FUZZBUILD)
