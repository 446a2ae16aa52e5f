BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test clean format lint fuzz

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

lint: configure
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	@run-clang-tidy -p $(BUILD) -quiet 'src/.*'

clean:
	@rm -rf $(BUILD)

# The input parser under libFuzzer (clang), with address and undefined-behaviour checks.
FUZZ_TIME ?= 60
fuzz:
	@mkdir -p $(BUILD)/fuzz
	@clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
	  fuzz/input_parser_fuzz.cpp src/platform/input_parser.cpp src/platform/key.cpp \
	  src/platform/code_page.cpp -o $(BUILD)/fuzz/input_parser_fuzz
	@mkdir -p $(BUILD)/fuzz/corpus
	@$(BUILD)/fuzz/input_parser_fuzz -max_total_time=$(FUZZ_TIME) -max_len=4096 $(BUILD)/fuzz/corpus
