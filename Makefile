# Set-up and build entry points. Both targets install what is missing
# (Debian packages through apt-get) and build before they run anything.

BUILD ?= build
PREFIX ?= /usr/local
# Every outside file the build and the tests use comes from one of these
# packages (or a package one of them depends on); `make check-deps` checks it.
PACKAGES := make cmake ninja-build g++ pkg-config gzip libsdl2-dev libx11-dev libgtest-dev \
            libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev hershey-fonts-data \
            console-setup-linux xvfb xauth xdotool openbox x11-utils povray povray-includes desktop-file-utils shared-mime-info \
            libglib2.0-bin \
            git groff-base clang clang-14 libclang-rt-dev libclang-rt-14-dev \
            libassimp-dev libdraco-dev strace parallel rsync openssh-client openssh-server lld \
            munge slurmctld slurmd slurm-client

.PHONY: run test build configure deps packages check-deps install bench bench-build bench-render sanitize fuzz layers \
        lint format format-check example docs clean

# Only the program and the files it reads: the tests and the benchmarks
# wait for `make test`. The program runs in the user's scenes folder
# ($$XDG_DATA_HOME/molvex/scenes, else ~/MOLVEX; made on first use with the
# example scene), never in the checkout; the first line says where.
run: configure
	cmake --build $(BUILD) --target molvex molvex_definition_files
	tools/run_in_scenes_folder.sh ./$(BUILD)/molvex . $(ARGS)

# The renders are part of the run: povray is installed by then, so a test
# that cannot find it fails instead of skipping. The longest tests mostly
# wait (for a window, an ssh host, a Slurm queue) rather than compute, each
# with an X server or daemons of its own: three tests a core keep the cores
# busy while they wait.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 3 )))
test: build
	cd $(BUILD) && MOLVEX_REQUIRE_POVRAY=1 ctest --output-on-failure -j$(TEST_JOBS)

# The benchmarks, then the window measured from outside under a virtual X
# server (for each renderer in BENCH_RENDERERS, at each scale in
# BENCH_SCALES: 1, and 2, the largest that fits the 1280 x 1024 screen and so
# the one the program takes there by default), printed as one table of
# medians: name, figure, unit.
BENCH_RENDERERS ?= surface
BENCH_SCALES ?= 1 2
bench: bench-build
	@./$(BUILD)/molvex_bench --table --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	@for renderer in $(BENCH_RENDERERS); do \
	  for scale in $(BENCH_SCALES); do \
	    MOLVEX_RENDERER=$$renderer xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
	      ./$(BUILD)/molvex_measure_window --runs 3 --scale $$scale --name BM_WindowAsTheUserMeetsIt/renderer:$$renderer/scale:$$scale \
	      ./$(BUILD)/molvex || exit 1; \
	  done; \
	done

# The benchmarks are built apart from the tests' build.
bench-build: build
	cmake --build $(BUILD) --target molvex_bench

# molvex --render as a user waits for it: a heavy scene at 1280 x 720 whole
# on one core against 2 bands on two ssh hosts of this machine (an sshd the
# script starts on loopback), the speed-up and MOLVEX's own overhead.
BENCH_RENDER_RUNS ?= 3
bench-render: build
	bench/render/render_bench.sh /usr/sbin/sshd ./$(BUILD)/molvex ./$(BUILD)/same_pictures $(BENCH_RENDER_RUNS)

# The still life of examples/, built by its script through the menus in
# $(BUILD)/example: the scene files, the vase's mesh, both exports, and the
# POV-Ray render STILLIFE.png where povray is installed.
example: build
	cmake --build $(BUILD) --target example

# The README's pictures, docs/still_life_views.png and
# docs/still_life_render.png, made again from the still life.
docs: build
	cmake --build $(BUILD) --target docs

# The source folders' include graph, one edge a line; fails on a cycle.
layers: build
	./$(BUILD)/molvex_layers .

# The checks of .clang-tidy over the program's own sources (not the tests,
# the benchmarks or the tools), compiled as the build compiles them
# (compile_commands.json) one unit at a time, in a build folder of its own
# that only configures; fails on any finding. Before them, the program's
# units are read as one, for syntax alone, so that a name private to one
# file that another uses too fails now, whatever the batches of the unity
# build. clang-tidy is installed here rather than in PACKAGES: neither the
# build nor the tests use it.
LINT_PACKAGES := clang-tidy
LINT_FOLDERS := platform numbers ui scene path view app commands export shell
lint: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(LINT_PACKAGES)"
	cmake -S . -B build-lint -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVEX_UNITY=OFF \
	  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
	cmake --build build-lint --target molvex_core_as_one
	run-clang-tidy -p build-lint -quiet -j $$(nproc) \
	  '^$(CURDIR)/($(subst $() ,|,$(strip $(LINT_FOLDERS))))/'

# Every C++ file of the repository (the build trees and hidden folders
# aside) laid out as .clang-format says: format-check fails naming each file
# that differs, format rewrites them in place. clang-format is installed
# here rather than in PACKAGES, as clang-tidy is for lint.
FORMAT_PACKAGES := clang-format
FORMAT_FILES = $(shell find . \( -path './build*' -o -path './.*' \) -prune -o \
                 -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort)
format-check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FORMAT_PACKAGES)"
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "$(words $(FORMAT_FILES)) files as .clang-format lays them out"

format:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FORMAT_PACKAGES)"
	clang-format -i $(FORMAT_FILES)

build: configure
	cmake --build $(BUILD)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

packages:
	@echo $(PACKAGES)

# Fails when the build or the tests use a file from a package missing above.
check-deps: configure
	.ci/check_deps $(BUILD)/outside_files.txt $(PACKAGES)

# The program alone and what is installed with it, never the tests or the
# benchmarks.
install: configure
	cmake --build $(BUILD) --target molvex molvex_definition_files molvex_icons
	cmake --install $(BUILD) --prefix $(PREFIX)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the real window's test is left to the plain build).
sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOLVEX_SANITIZE=ON
	cmake --build build-asan
	cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 MOLVEX_REQUIRE_POVRAY=1 \
	  ctest --output-on-failure -j2 -E '^window[.]'

# The fuzz targets (clang's libFuzzer under AddressSanitizer and UBSan) in a
# build folder of their own, each run for FUZZ_SECONDS on its seed inputs
# and on what earlier runs found.
FUZZ_SECONDS ?= 300
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMOLVEX_FUZZ=ON
	cmake --build build-fuzz --target fuzz_targets
	tests/fuzz/run_fuzzers build-fuzz $(FUZZ_SECONDS)

# Installs the Debian packages that are not there yet; does nothing when all are.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

clean:
	rm -rf $(BUILD)
