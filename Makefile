# Korvane: the two everyday commands are `make run` and `make test`.
# Both install any missing Debian packages first, then configure and build.
# `make run` and `make browse` install and configure only what building and
# running the programs needs (no test tool) and build only their program;
# `make test` installs every list and builds everything. Both configure the
# same build/ with the same flags for the programs: switching between them
# configures again but compiles nothing of the programs again.

JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
FUZZ_SECONDS ?= 300

PREFIX ?= $(HOME)/.local

# The programs an install puts under the prefix.
PROGRAMS = korvane korvane-browser korvane-render korvane-edit

.PHONY: all deps configure deps-programs configure-programs build run browse render readme-picture screenshots man-pages layout-demo ui-demo \
	shell-demo test install uninstall check-layers test-alone test-release test-sanitize test-tsan test-fuzz test-busy test-busy-ci bench fuzz clean

all: build

# Every list of packages: what the programs need, and what working on
# Korvane needs (the compiler cache, the tests' tools, fuzzing, benchmarks).
deps:
	@bash scripts/install-deps.sh

# build/ with the tests.
configure: deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON

# What building and running the programs needs: the build's packages, the
# fonts, make and the compiler cache.
deps-programs:
	@bash scripts/install-deps.sh build run develop

# build/ without the tests: no test tool (GoogleTest, Xtst, Xvfb,
# dbus-run-session) is looked for.
CONFIGURE_PROGRAMS = cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
configure-programs: deps-programs
	$(CONFIGURE_PROGRAMS)

# Everything: the programs, the tools and the tests.
build: configure
	cmake --build build -j $(JOBS)

# The editor: the splash, then an untitled document on the default world.
# Only the editor is built (its resources are read from resources/).
run: configure-programs
	cmake --build build -j $(JOBS) --target korvane
	./build/tools/korvane

# Korvane Browser on the samples' showcase folder "Tour", the samples
# written once into build/samples (remove the folder to write them again).
browse: configure-programs
	cmake --build build -j $(JOBS) --target korvane-browser korvane-samples
	@if [ ! -d build/samples ]; then \
	  rm -rf build/samples.part && ./build/tools/korvane-samples build/samples.part && mv build/samples.part build/samples; \
	fi
	./build/tools/korvane-browser build/samples/Tour

# The picture at the top of README.md: a sample document rendered by
# korvane-render into docs/korvane.png.
README_SAMPLE ?= Tour/Hexagonal mirrors of noise.korv
readme-picture: configure
	cmake --build build -j $(JOBS) --target korvane-render korvane-samples
	rm -rf build/readme-samples && ./build/tools/korvane-samples build/readme-samples
	./build/tools/korvane-render "build/readme-samples/$(README_SAMPLE)" --size 960x540 -o docs/korvane.png

# The metainfo's screenshots, taken of the programs on a virtual screen:
# the editor on a sample document and the browser on its folder ("Tour"), into
# docs/screenshots/.
screenshots: configure
	cmake --build build -j $(JOBS) --target korvane korvane-browser korvane-samples korvane-window-shot
	bash scripts/screenshots.sh build docs/screenshots "$(README_SAMPLE)"

# The manual pages, from each program's own --help and --version.
man-pages: configure
	cmake --build build -j $(JOBS) --target $(PROGRAMS)
	@for p in $(PROGRAMS); do bash scripts/man-page.sh build/tools/$$p >docs/man/$$p.1 || exit 1; done

# The default world through the development renderer into build/korvane.png.
render: build
	./build/tools/korvane-render -o build/korvane.png

# The demo window layout (every item kind, frame style and colour scheme)
# made into a layout file and drawn through the item container.
layout-demo: build
	./build/tools/korvane-layout make tools/demo/demo.layout.txt -o build/demo.layout
	./build/tools/korvane-layout draw build/demo.layout -o build/layout-demo.png

# The window classes on screen: the demo layout in a document window with
# its status line, a frame dialog, a dialog of Dialogs.ui, a temporary window
# and a curve strip to draw on.
ui-demo: build
	./build/tools/korvane-ui-demo tools/demo/demo.layout.txt resources

# The application shell: menus, the three file dialogs and the recent-files
# pop-up, printing each command it gets. `build/tools/korvane-shell-demo FILE`
# meanwhile hands FILE to it.
shell-demo: build
	./build/tools/korvane-shell-demo

# The programs, their resources, the file types, the desktop entries, the
# icons, the metainfo and the manual pages under PREFIX (default ~/.local)
# through CMake's install, which `cmake --install build --prefix P` and
# `DESTDIR=... cmake --install build` run for a package. The desktop's
# caches are brought up to date unless DESTDIR is set.
# It builds and installs only: no package is installed, and build/ is
# configured without the tests, so no test tool (GoogleTest, Xvfb) is
# needed; the next `make build` turns them on again.
install:
	$(CONFIGURE_PROGRAMS)
	cmake --build build -j $(JOBS) --target $(PROGRAMS)
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes what the last `make install` put under PREFIX (its manifest).
uninstall:
	bash scripts/uninstall.sh "$(PREFIX)" build

# The release suite first, so that a fault shows within minutes; the slower
# builds after it; the compiled-alone check last, where a fault it finds is
# the one the batched builds compiled around.
test: deps check-layers test-release test-sanitize test-tsan test-alone

# Every include goes down the floors (platform < colour < noise < engine < ...).
check-layers:
	@bash scripts/check-layers.sh

# Every file that a batch hides, compiled on its own (build-alone/): a batch
# hides a missing include that a file before it made, and a test file's name
# that repeats a shared one. Syntax only, nothing linked, through the
# compiler cache. Only the files the change touched (scripts/alone-check.sh:
# the file, a header it includes or its compile command, since where HEAD
# left main); ALONE=all checks every one, ALONE_BASE=REF against REF.
ALONE ?=
ALONE_BASE ?=
test-alone: deps
	cmake -S . -B build-alone $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVANE_SYNTAX_ONLY=ON
	@start=$$(date +%s); ALONE=$(ALONE) ALONE_BASE=$(ALONE_BASE) bash scripts/alone-check.sh build-alone $(JOBS) && \
	  echo "test-alone: each checked file compiles alone ($$(( $$(date +%s) - start )) s)"

test-release: build
	cd build && ctest -j $(JOBS) --output-on-failure

# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer:
# memory faults and undefined conversions fail the run. Only what the suite
# runs is built (korvane_suite): the tools run by hand are the release
# build's. The entries that work the programs' windows as a user does
# (label window-acts) check what is the same in every build and run in the
# release suite; SANITIZE_WINDOWS=1 runs them here too.
SANITIZE_WINDOWS ?=
test-sanitize: deps
	cmake -S . -B build-sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS) --target korvane_suite
	cd build-sanitize && ctest -j $(JOBS) --output-on-failure $(if $(SANITIZE_WINDOWS),,-LE window-acts)

# The optimised and the sanitizer builds' suites as a loaded machine runs
# them (scripts/test-busy.sh). BUSY=cores (the default): each ctest pinned
# to two cores beside BUSY_LOOPS busy loops, 2 by default, one a core;
# BUSY_LOOPS=4 is the heavier setting, two a core; BUSY_CORES picks the
# cores. BUSY=machine: the whole suite at ctest -j $(nproc) beside two busy
# loops a core and a build of this tree repeated in a scratch folder at
# nice 10, as a loaded CI builder meets it. BUSY_TESTS (a ctest -R pattern)
# and BUSY_REPEAT run only those entries, each that many times. Not part of
# `make test`.
BUSY ?= cores
BUSY_LOOPS ?=
BUSY_TESTS ?=
BUSY_REPEAT ?=
test-busy: build
	cmake -S . -B build-sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS) --target korvane_suite
	BUSY_SETTING=$(BUSY) $(if $(BUSY_LOOPS),BUSY_LOOPS=$(BUSY_LOOPS)) $(if $(BUSY_TESTS),BUSY_TESTS='$(BUSY_TESTS)') \
	  $(if $(BUSY_REPEAT),BUSY_REPEAT=$(BUSY_REPEAT)) exec bash scripts/test-busy.sh build build-sanitize

# A fresh clone of the checked-out commit running .ci/run with an empty
# compiler cache beside the whole-machine load (BUSY_RUNS clones at once,
# 1 by default): a loaded CI builder meeting a submission. Not part of
# `make test`.
BUSY_RUNS ?= 1
test-busy-ci:
	BUSY_SETTING=ci BUSY_RUNS=$(BUSY_RUNS) $(if $(BUSY_LOOPS),BUSY_LOOPS=$(BUSY_LOOPS)) exec bash scripts/test-busy.sh

# The evaluation and render tests again under ThreadSanitizer: the bands
# share the tree and the picture, so any data race fails the run. The
# whole-registry lane tests check every component that lands.
TSAN_TESTS = ^((RenderTest|SoundRuntime|SoundSources|TreeSound|SoundAnalysis|BlockEvaluation|Preparation|CompiledTrees|CompiledTreeHolders|NodeServices|ShaderRender|RegionLanes|F22Render|F22ComplexRender|F22Holder|OneInputRender|F1nRender|FourInputRender|RgbaRender|F24ShapesRender|F25Render|F32Render|F31Render|F33Render|F21Render|PictureRender|F34Render|EffectImageCore|F23Render|ThumbnailPager|RenderHistory)\.|WholeRegistry\.(EveryRowEvaluatesItsOwnLaneOnly|EightLanesOnEightThreadsMatchTheSerialResults)$$)
test-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVANE_TSAN=ON -DKORVANE_TSAN_TESTS='$(TSAN_TESTS)' \
	  -DKORVANE_TEST_SHARDS=0
	cmake --build build-tsan -j $(JOBS) --target korvane_tests
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j $(JOBS) --output-on-failure -R '$(TSAN_TESTS)'

# Every fuzz target over its seeds, then a short fixed run (same inputs every time).
test-fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	cd build-fuzz && ctest -j $(JOBS) --output-on-failure

# Long, time-bounded fuzzing of every target (FUZZ_SECONDS each); ends with
# each target's executions per second and total.
fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	sh scripts/fuzz-all.sh build-fuzz $(FUZZ_SECONDS)

# Every benchmark program; each ends with its `ratio <name>: <value>` lines.
bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do echo "== $$(basename $$b)"; $$b || exit 1; done

clean:
	rm -rf build build-alone build-sanitize build-tsan build-fuzz build-bench
