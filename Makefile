BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test package check format-check tidy sanitize clean format lint fuzz fuzz-build fuzz-smoke bench

all: build

setup:
	@scripts/setup.sh

# CONFIGURE_FLAGS adds CMake settings: CI passes -DWAYFARLEX_WERROR=ON.
configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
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
# whose fuzz targets each run for a few seconds.
SAN_BUILD ?= build-sanitize
check: format-check tidy sanitize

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

lint: format-check tidy

clean:
	@rm -rf $(BUILD)

# The libFuzzer targets of fuzz/ (clang, with the address and undefined-behaviour checks), in a
# build folder of their own: make fuzz runs each for FUZZ_TIME seconds, make fuzz-smoke each for
# a few seconds (about a minute in all, for CI).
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

# Scan speed: generated files of 5,000, 100,000 and 1,000,000 listings (about 1 GB), searched on
# the headless backend and as a whole process in tmux, next to cat and grep of the same files.
BENCH_DATA ?= $(BUILD)/bench-data
BENCH_SIZES := 5000 100000 1000000
bench:
	@scripts/setup.sh libbenchmark-dev
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWAYFARLEX_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@mkdir -p $(BENCH_DATA)
	@for n in $(BENCH_SIZES); do \
	  [ -f $(BENCH_DATA)/listings-$$n.rl ] || \
	    $(BUILD)/roamr-data generate $$n -o $(BENCH_DATA)/listings-$$n.rl --seed 1 || exit 1; \
	  [ -f $(BENCH_DATA)/listings-$$n.csv ] || \
	    $(BUILD)/roamr-data dump $(BENCH_DATA)/listings-$$n.rl > $(BENCH_DATA)/listings-$$n.csv || exit 1; \
	done
	@$(BUILD)/scan_bench $(BENCH_DATA) --benchmark_min_time=1
	@$(BUILD)/report_bench $(BENCH_DATA)/listings-100000.rl
	@bench/scan_terminal.sh $(BUILD)/roamr $(foreach n,$(BENCH_SIZES),$(BENCH_DATA)/listings-$(n).rl)
