BUILD ?= build
# The build type the program ships with (make build, make run); the benchmarks use the same.
BUILD_TYPE := RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The make that cmake --build starts is a sub-make of this one and would name every folder it
# enters.
MAKEFLAGS += --no-print-directory

.PHONY: all setup configure build run test package check format-check tidy sanitize tsan clean format \
  lint fuzz fuzz-build fuzz-smoke bench bench-micro bench-osm bench-inputs bench-outline \
  bench-index bench-startup

all: build

setup:
	@scripts/setup.sh

# CONFIGURE_FLAGS adds CMake settings: CI passes -DWAYFARLEX_WERROR=ON.
configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and the listings it opens: no tests, no man pages.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target roamr_with_data
	@cd $(BUILD) && ./roamr

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A Debian package in $(BUILD): dpkg -i $(BUILD)/wayfarlex_*.deb
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls "$(CURDIR)/$(BUILD)"/wayfarlex_*.deb

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The house rules, as CI holds them: formatting, clang-tidy with warnings as errors, and a second
# build (clang, -Werror) whose tests run under the address and undefined-behaviour sanitizers and
# whose fuzz targets each run for a few seconds; then the threads' tests under ThreadSanitizer.
SAN_BUILD ?= build-sanitize
check: format-check tidy sanitize tsan

format-check: setup
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	@echo "format: clean"

tidy: configure
	@run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) \
	  '$(CURDIR)/(src|tools)/.*' >$(BUILD)/tidy.log 2>&1 || { cat $(BUILD)/tidy.log; exit 1; }
	@echo "clang-tidy: clean"

# One clang tree serves the sanitizer suite and the fuzz targets: every library is built with the
# address and undefined-behaviour checks (and the fuzzers' coverage), warnings as errors, at -O1.
sanitize: setup
	@CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DWAYFARLEX_FUZZ=ON -DWAYFARLEX_WERROR=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS) --target all fuzz_targets
	@cd $(SAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E '^tmux_'
	@fuzz/run.sh $(SAN_BUILD) 12

# The tests of the two threads, the device tests' (the CUPS lookup) and find's (its reading
# thread), under ThreadSanitizer, in a tree of their own that builds only what they link.
TSAN_BUILD ?= build-tsan
tsan: setup
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAYFARLEX_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target wayfarlex_device_tests roamr_data_tests
	@cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ./wayfarlex_device_tests --gtest_brief=1
	@cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ./roamr_data_tests --gtest_brief=1 \
	  --gtest_filter='QueuedListingReader.*:FindNear*:FindCommand*'
	@echo "thread sanitizer: clean"

lint: format-check tidy

clean:
	@rm -rf $(BUILD)

# The libFuzzer targets of fuzz/ (clang, with the address and undefined-behaviour checks), in a
# build folder of their own: make fuzz runs each for FUZZ_TIME seconds, make fuzz-smoke each for
# a few seconds (about a minute and a half in all, for CI).
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 300
fuzz-build:
	@scripts/setup.sh clang
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAYFARLEX_FUZZ=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TIME)

fuzz-smoke: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) 12

# Scan speed: the program's searches as whole processes, a new one every round, next to cat, a
# read() loop, a loop touching one byte per mapped record, a C loop over the sidecar's entries,
# ripgrep on a names file and SQLite 3 (full scan, (lat, lon) index, R*Tree, LIKE), run
# alternately, on generated files of 100,000, 1,000,000, 4,000,000 and 16,000,000 listings (the
# last made for its rounds and deleted after them, about 25 GB; skipped when the disk has not room)
# cold and warm in the page cache, headless and in tmux. Built apart from $(BUILD), with the
# shipped build type. BENCH_ARGS passes options on (e.g. --cpus 0,1 to run under taskset,
# --compare OLD.json, --sizes 100000); the figures go to $(BENCH_OUT).
BENCH_BUILD ?= build-bench
BENCH_DATA ?= $(BENCH_BUILD)/bench-data
BENCH_OUT ?= $(BENCH_BUILD)/scan-compare-$(shell date -u +%Y%m%dT%H%M%S).json
BENCH_ARGS ?=
bench:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev sqlite3 python3 time ripgrep util-linux
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@python3 bench/scan_compare.py --build $(BENCH_BUILD) --data $(BENCH_DATA) \
	  --out $(BENCH_OUT) $(BENCH_ARGS)

# The searches the sidecar's indexes answer beside SQLite's R*Tree, B-tree and FTS5 trigram plans
# and rg on the names (bench/index_compare.py), whole processes in the shipped build type, with
# the goal each one has; BENCH_ARGS passes options on (--sizes 1000000,4000000, --states warm,
# --cpus 12-14, --today DIR: a build of the program from before the indexes, for the broad name).
BENCH_INDEX_OUT ?= bench/results/index-compare-$(shell date -u +%Y%m%dT%H%M%S).json
bench-index:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev sqlite3 python3 ripgrep util-linux
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target roamr-data search_once bench_tool
	@python3 bench/index_compare.py --build $(BENCH_BUILD) --data $(BENCH_DATA) \
	  --out $(BENCH_INDEX_OUT) $(BENCH_ARGS)

# import-osm beside osmium tags-filter on generated extracts (bench/osm_import_compare.py), in the
# shipped build type; BENCH_ARGS passes options on (--sizes 20000000,80000000, --cpus 0-3).
BENCH_OSM_OUT ?= $(BENCH_BUILD)/osm-import-compare-$(shell date -u +%Y%m%dT%H%M%S).json
bench-osm:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev python3 osmium-tool
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target roamr-data bench_tool osm_extract_generator
	@python3 bench/osm_import_compare.py --build $(BENCH_BUILD) --out $(BENCH_OSM_OUT) $(BENCH_ARGS)

# build on GeoJSON beside the CSV of the same listings, and on a CSV beside sqlite3 importing and
# indexing it (bench/build_inputs_compare.py), in the shipped build type; BENCH_ARGS passes
# options on (--geojson-listings 2000000, --sqlite-listings 1000000, --states warm, --cpus 0-3).
BENCH_INPUTS_OUT ?= $(BENCH_BUILD)/build-inputs-compare-$(shell date -u +%Y%m%dT%H%M%S).json
bench-inputs:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev sqlite3 python3
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target roamr-data bench_tool
	@python3 bench/build_inputs_compare.py --build $(BENCH_BUILD) --out $(BENCH_INPUTS_OUT) \
	  $(BENCH_ARGS)

# The peak memory of placing comb-shaped outlines of 10,000 to 160,000 nodes in import-osm and
# build (bench/outline_memory.py, /usr/bin/time -v); BENCH_ARGS passes options on (--nodes N,M).
bench-outline:
	@scripts/setup.sh python3 time
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target roamr-data
	@python3 bench/outline_memory.py --tool $(BENCH_BUILD)/roamr-data $(BENCH_ARGS)

# The time to the first frame next to a minimal curses program's (bench/first_frame.c): fresh
# processes on a pseudo-terminal, one of each a round in turn, the median of the per-round ratios
# (bench/startup_compare.py), in the shipped build type. BENCH_ARGS passes options on (--rounds
# 201, --cpus 0,1, --program OLD=path/to/another/roamr); the figures go to $(BENCH_STARTUP_OUT).
BENCH_STARTUP_OUT ?= $(BENCH_BUILD)/startup-compare-$(shell date -u +%Y%m%dT%H%M%S).json
bench-startup:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev python3
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target roamr_with_data first_frame
	@python3 bench/startup_compare.py --program roamr=$(BENCH_BUILD)/roamr \
	  --reference $(BENCH_BUILD)/first_frame --cwd $(BENCH_BUILD) --out $(BENCH_STARTUP_OUT) \
	  $(BENCH_ARGS)

# In-process (Google Benchmark): the search's inner loop beside the same build's read() floor, the
# printed report, the look-ups of the state that holds a point, and find's maps. Needs the files
# make bench generates.
bench-micro:
	@scripts/setup.sh libbenchmark-dev libsqlite3-dev
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DWAYFARLEX_BENCH=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/scan_bench $(BENCH_DATA) --benchmark_min_time=1
	@$(BENCH_BUILD)/report_bench $(BENCH_DATA)/listings-100000.rl
	@$(BENCH_BUILD)/state_locator_bench --benchmark_min_time=1
	@$(BENCH_BUILD)/map_export_bench
