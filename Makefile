# Front door: `make run` plays the game, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
ARM64_BUILD ?= build-arm64
JOBS ?= $(shell nproc)

.PHONY: setup build run test test-asan test-arm64 bench bench-window bench-idle fuzz clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kivvo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVVO_SANITIZE=ON -DKIVVO_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	KIVVO_E2E_QUICK=1 KIVVO_BACK_KEY_STRIDE=8 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The unit tests built for arm64 and run under qemu (the end-to-end tests
# drive the programs from shell scripts and a window: they stay on this machine).
# qemu runs posix_spawn's vfork as a fork, so a program that cannot be started
# is reported as an exit status, not an error: that one desktop share-sheet
# case stays on this machine too.
ARM64_ONLY_ON_X86 = ^e2e\.|^XdgEmailTest\.AMissingProgramIsALoggedFailureAnsweredLater$$
test-arm64: setup
	@bash scripts/setup-arm64.sh
	cmake -S . -B $(ARM64_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVVO_BENCH=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target unit-tests
	KIVVO_BACK_KEY_STRIDE=8 ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS) -E '$(ARM64_ONLY_ON_X86)'

bench: build
	@for b in $(BUILD)/kivvo-bench-*; do echo "== $$b"; $$b; done

# Frame times in a real window under Xvfb while drawing (timing-dependent, not in `make test`).
bench-window: build
	bash bench/window_frame_stats.sh $(BUILD) $(or $(BENCH_SECONDS),10) $(BENCH_SCENES)

# CPU time of the game in a real window with no input, each scene, with and
# without skipping unchanged frames (timing-dependent, not in `make test`).
bench-idle: build
	bash bench/window_idle_cpu.sh $(BUILD) $(or $(BENCH_SECONDS),30) $(or $(BENCH_SIZE),1920x1080) $(BENCH_SCENES)

# libFuzzer harnesses of tests/fuzz, each run for FUZZ_TIME seconds (docs/fuzzing.md).
FUZZ_TIME ?= 60
fuzz: setup
	FUZZ_JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_TIME)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ARM64_BUILD) build-fuzz
