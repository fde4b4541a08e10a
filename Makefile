# Front door: `make run` plays the game, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
ARM64_BUILD ?= build-arm64
JOBS ?= $(shell nproc)

.PHONY: setup build run test test-asan test-arm64 bench bench-window bench-idle fuzz clean setup-web web serve-web test-web

setup:
	@bash scripts/setup.sh

# DEBUG_INFO=lines: line tables only (CI); the default keeps full debug information.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(DEBUG_INFO),-DKIVVO_DEBUG_INFO=$(DEBUG_INFO))

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kivvo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer build (clang, address and undefined-behaviour sanitizers) also
# holds the fuzz harnesses: `make fuzz` uses the same build. The window resize
# script stays with the plain run: its time goes to the GL driver, and the
# scenes' own re-layout runs here in their unit tests.
test-asan: setup
	bash scripts/configure-asan.sh $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	KIVVO_E2E_QUICK=1 KIVVO_BACK_KEY_STRIDE=8 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E '^e2e\.resize$$'

# The unit tests built for arm64 and run under qemu: the programs whose code
# differs per processor (the SIMD pixel kernels and row workers in engine,
# painting and bloom, rendering and PNG; the drawing scenes only call them),
# ARM64_TESTS=all for every unit test program. The end-to-end tests drive the programs from
# shell scripts and a window: they stay on this machine. qemu runs
# posix_spawn's vfork as a fork, so a program that cannot be started is
# reported as an exit status, not an error: that one desktop share-sheet case
# stays on this machine too, and so does the back-key table (thousands of
# scene frames, no code of its own that differs) when every program runs.
ARM64_TESTS ?= kivvo-tests-engine kivvo-tests-painting kivvo-tests-render
ARM64_ONLY_ON_X86 = ^e2e\.|^XdgEmailTest\.AMissingProgramIsALoggedFailureAnsweredLater$$|^BackKeyTableTest\.
ARM64_TARGETS = $(if $(filter all,$(ARM64_TESTS)),unit-tests,$(ARM64_TESTS))
ARM64_LABELS = $(if $(filter all,$(ARM64_TESTS)),,-L '^($(subst $(space),|,$(strip $(ARM64_TESTS))))$$')
space := $(subst ,, )
test-arm64: setup
	@bash scripts/setup-arm64.sh
	cmake -S . -B $(ARM64_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVVO_BENCH=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target $(ARM64_TARGETS)
	KIVVO_BACK_KEY_STRIDE=8 ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS) $(ARM64_LABELS) -E '$(ARM64_ONLY_ON_X86)'

bench: build
	@for b in $(BUILD)/kivvo-bench-*; do echo "== $$b"; $$b; done

# Frame times in a real window under Xvfb while drawing (timing-dependent, not in `make test`).
bench-window: build
	bash bench/window_frame_stats.sh $(BUILD) $(or $(BENCH_SECONDS),10) $(or $(BENCH_SIZES),1920x1080,2340x1080) $(BENCH_SCENES)

# CPU time of the game in a real window with no input, each scene, with and
# without skipping unchanged frames (timing-dependent, not in `make test`).
bench-idle: build
	bash bench/window_idle_cpu.sh $(BUILD) $(or $(BENCH_SECONDS),30) $(or $(BENCH_SIZE),1920x1080) $(BENCH_SCENES)

# libFuzzer harnesses of tests/fuzz, each run for FUZZ_TIME seconds (docs/fuzzing.md).
FUZZ_TIME ?= 60
fuzz: setup
	FUZZ_BUILD=$(ASAN_BUILD) FUZZ_JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_TIME)

# The browser build: the libraries from Debian's sources, then the game with
# Emscripten; the page is $(WEB_BUILD)/index.html (docs/porting.md). The
# libraries are built once per version of their build scripts into
# WEB_DEPS_CACHE, outside the tree, so a fresh clone on the same machine reuses them.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_DEPS_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/kivvo-web
WEB_DEPS_KEY := $(shell cat scripts/setup-web.sh scripts/build-web-deps.sh | sha1sum | cut -c1-12)
WEB_DEPS := $(WEB_DEPS_CACHE)/$(WEB_DEPS_KEY)
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# What the browser build takes from the network (Debian's packages and
# sources, playwright-core from npm); `make web` runs it too.
setup-web:
	@bash scripts/setup-web.sh $(WEB_DEPS)/src

web: setup-web
	bash scripts/build-web-deps.sh $(WEB_DEPS)/src $(WEB_DEPS)/prefix $(JOBS)
	emcmake cmake -S . -B $(WEB_BUILD)/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKIVVO_WEB_DEPS=$(WEB_DEPS)/prefix -DKIVVO_WEB_OUTPUT=$(CURDIR)/$(WEB_BUILD)
	cmake --build $(WEB_BUILD)/game -j $(JOBS)

# Serves the page on 127.0.0.1 with the headers its threads need.
serve-web:
	python3 scripts/serve-web.py $(WEB_BUILD) $(WEB_PORT)

# The page in Debian's Chromium, driven by playwright-core (tests/web);
# KIVVO_WEB_QUICK=1 leaves out the tour of the rooms, the figures and the
# screen shapes of the build without threads.
test-web: web
	bash tests/web/run.sh $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ARM64_BUILD) $(WEB_BUILD)
