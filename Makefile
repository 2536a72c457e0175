# The two commands a newcomer needs: `make test` and `make run`.
# Both install what is missing first.

JOBS       ?= $(shell nproc)
NATIVE     := build/native
WIN64      := build/win64
BENCH      := build/bench
CMAKE_GEN  := -G Ninja
# Windows programs draw on a virtual display when there is no real one.
WITH_DISPLAY := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")

.PHONY: all deps native win64 test test-native test-win64 bench clean

all: native win64

deps:
	@scripts/install-deps

$(NATIVE)/build.ninja: | deps
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON

$(WIN64)/build.ninja: | deps
	cmake -S . -B $(WIN64) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

native: $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)

win64: $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS)

test-native: native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

test-win64: win64
	cd $(WIN64) && $(WITH_DISPLAY) ctest --output-on-failure -j $(JOBS)

test: test-native test-win64

bench: | deps
	cmake -S . -B $(BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCHMARKS=ON
	cmake --build $(BENCH) -j $(JOBS)
	@for b in $(BENCH)/bin/*_bench; do echo "== $$b"; $$b; done

# Opens Quillet under Wine on a demo recorder (a screenshot in build/quillet.png without a display).
.PHONY: run
run: win64
	app/demo/run-demo $(WIN64)

clean:
	rm -rf build
