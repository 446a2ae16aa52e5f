BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test check format-check tidy sanitize clean format lint fuzz bench

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD) && ./roamr

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# The house rules, as CI holds them: formatting, clang-tidy with warnings as errors, and a second
# build with -Werror whose tests run under the address and undefined-behaviour sanitizers.
SAN_BUILD ?= build-sanitize
check: format-check tidy sanitize

format-check: setup
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	@echo "format: clean"

tidy: configure
	@run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) \
	  '$(CURDIR)/(src|tools)/.*' >$(BUILD)/tidy.log 2>&1 || { cat $(BUILD)/tidy.log; exit 1; }
	@echo "clang-tidy: clean"

sanitize: setup
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWAYFARLEX_WERROR=ON \
	  -DWAYFARLEX_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E '^tmux_'

lint: format-check tidy

clean:
	@rm -rf $(BUILD)

# The input parser under libFuzzer (clang), with address and undefined-behaviour checks.
FUZZ_TIME ?= 60
fuzz:
	@mkdir -p $(BUILD)/fuzz
	@clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
	  fuzz/input_parser_fuzz.cpp src/platform/terminal/input_parser.cpp src/platform/forms/key.cpp \
	  src/platform/system/code_page.cpp -o $(BUILD)/fuzz/input_parser_fuzz
	@mkdir -p $(BUILD)/fuzz/corpus
	@$(BUILD)/fuzz/input_parser_fuzz -max_total_time=$(FUZZ_TIME) -max_len=4096 $(BUILD)/fuzz/corpus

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
