# The two commands a newcomer needs: `make test` and `make run`.
# Both install what is missing first.

JOBS       ?= $(shell nproc)
NATIVE     := build/native
WIN64      := build/win64
BENCH      := build/bench
FUZZ       := build/fuzz
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 300
CMAKE_GEN  := -G Ninja
# Put before the native and fuzz trees' commands: `make test` lowers their priority with it.
NICE       :=

.PHONY: all deps bench-deps native win64 setup test test-native test-win64 test-fuzz fuzzers fuzz bench clean

all: native win64

deps:
	@scripts/install-deps

$(NATIVE)/build.ninja: | deps
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON

$(WIN64)/build.ninja: | deps
	cmake -S . -B $(WIN64) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

native: $(NATIVE)/build.ninja
	$(NICE) cmake --build $(NATIVE) -j $(JOBS)

win64: $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS)

# QuilletSetup.exe, the Windows setup program, with the manual it installs.
setup: $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS) --target setup
	@echo "Setup program: $(WIN64)/QuilletSetup.exe"

test-native: native
	cd $(NATIVE) && $(NICE) ctest --output-on-failure -j $(JOBS)

test-win64: win64
	cd $(WIN64) && ctest --output-on-failure -j $(JOBS)

# A few seconds of each fuzz target, when clang is there to build them.
test-fuzz: | deps
	@if command -v clang++ >/dev/null; then \
	  $(MAKE) --no-print-directory fuzzers && cd $(FUZZ) && $(NICE) ctest -L fuzz --output-on-failure -j $(JOBS); \
	else echo "clang++ not found: fuzz targets not run"; fi

# The Windows tests mostly wait on Wine, so the three trees go side by side: the Windows tree
# builds and tests at full priority, the native and fuzz trees take what it leaves. Each stage's
# output is shown when the stage is done.
test:
	@echo "Building and testing the Windows, native and fuzz trees side by side..."
	@$(MAKE) --no-print-directory -j 3 --output-sync=target test-win64 test-native test-fuzz NICE="nice -n 10"

bench-deps:
	@scripts/install-deps bench

bench: $(WIN64)/build.ninja | bench-deps
	cmake -S . -B $(BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCHMARKS=ON
	cmake --build $(BENCH) -j $(JOBS)
	@for b in $(BENCH)/bin/*_bench; do echo "== $$b"; $$b; done
	cmake --build $(WIN64) -j $(JOBS) --target play
	@echo "== player/bench/startup-to-sound"; xvfb-run -a player/bench/startup-to-sound $(WIN64)
	@$(MAKE) --no-print-directory bench-lists

# The file lists' refills, with the real program under Wine on a scratch recorder drive.
.PHONY: bench-lists
bench-lists: $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS) --target list_refill_bench wine_template
	@echo "== $(WIN64)/bin/list_refill_bench.exe"
	@QUILLET_TEST_DRIVE=r scripts/wine-gui-run $(CURDIR)/$(WIN64)/wine-template $(CURDIR)/$(WIN64)/bench-runs/list_refill \
	  scripts/wine-run $(WIN64)/bin/list_refill_bench.exe

$(FUZZ)/build.ninja: | deps
	cmake -S . -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLET_FUZZ=ON

fuzzers: $(FUZZ)/build.ninja
	$(NICE) cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

# Each fuzz target for FUZZ_SECONDS, one after the other, going on from what
# earlier runs learnt; inputs that break one are left in $(FUZZ)/runs/<target>.
fuzz: fuzzers
	@status=0; for fuzzer in $(FUZZ)/bin/*_fuzzer; do \
	  target=$$(basename $$fuzzer _fuzzer); echo "== $$target"; \
	  fuzz/run-fuzzer --keep $$fuzzer fuzz/corpus/$$target $(FUZZ)/runs/$$target $(FUZZ_SECONDS) || status=1; \
	done; exit $$status

# Opens Quillet under Wine on a demo recorder (a screenshot in build/quillet.png without a display).
.PHONY: run
run: win64
	app/demo/run-demo $(WIN64)

clean:
	rm -rf build
