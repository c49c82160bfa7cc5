# Two commands; each sets up what is missing (scripts/setup.sh) and builds.
#   make run [ARGS="REPORT_PATH [WINDOW_MS]"]   record a report
#   make test                                   run every test
BUILD ?= build
ARGS ?=

.PHONY: run test build

build:
	@scripts/setup.sh $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)

run: build
	@$(BUILD)/tool/input_report $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

.PHONY: bench
bench: build
	@$(BUILD)/bench/recorder_bench --benchmark_color=false
