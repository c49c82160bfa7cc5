# Two commands; each sets up what is missing (scripts/setup.sh) and builds.
#   make run [ARGS="REPORT_PATH [WINDOW_MS]"]   record a report
#   make test                                   run every test and check,
#                                               the Windows build under Wine too
#   make package                                the players' Windows download
BUILD ?= build
ARGS ?=

.PHONY: run test build bench package

build:
	@scripts/setup.sh $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)

run: build
	@$(BUILD)/tool/input_report $(ARGS)

test:
	@scripts/setup.sh --tests $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)
	@ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j $$(nproc)
	@ctest --test-dir $(BUILD)-windows --no-tests=error --output-on-failure -j $$(nproc)
	@scripts/harden.sh $(BUILD) "$$(cat $(BUILD)/sdl3-prefix)"

bench:
	@scripts/setup.sh --bench $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)
	@$(BUILD)/bench/recorder_bench --benchmark_color=false
	@$(BUILD)/bench/replay_bench --benchmark_color=false

package:
	@scripts/setup-windows.sh $(BUILD)-windows
	@ls $(BUILD)-windows/input_report-*-windows-x64.zip
