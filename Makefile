# Each command sets up what is missing (scripts/setup.sh; for the package,
# scripts/setup-windows.sh), then builds.
#   make run [ARGS="REPORT_PATH [WINDOW_MS]"]   record a report
#   make test                                   run every test and check,
#                                               the Windows build under Wine
#                                               and the Linux suites on SDL 3.4
#                                               too
#   make bench                                  run the benchmarks
#   make test-busy                              the same with every core kept busy
#   make package                                the players' Windows download
#   make build                                  build only (what make run needs)
BUILD ?= build
ARGS ?=

.PHONY: run test test-busy build bench package

build:
	@scripts/setup.sh $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)

run: build
	@$(BUILD)/tool/input_report $(ARGS)

test:
	@scripts/setup.sh --tests $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)
	@ctest --test-dir $(BUILD) --no-tests=error --output-on-failure -j $$(nproc)
	@scripts/in-windows-root.sh ctest --test-dir $(BUILD)-windows --no-tests=error --output-on-failure -j $$(nproc)
	@scripts/test-sdl34.sh $(BUILD)-sdl34
	@scripts/harden.sh $(BUILD) "$$(cat $(BUILD)/sdl3-prefix)"

test-busy:
	@scripts/busy.sh $(MAKE) --no-print-directory test BUILD=$(BUILD)

bench:
	@scripts/setup.sh --bench $(BUILD)
	@cmake --build $(BUILD) -j $$(nproc)
	@$(BUILD)/bench/recorder_bench --benchmark_color=false
	@$(BUILD)/bench/replay_bench --benchmark_color=false
	@$(BUILD)/bench/viewer_bench --benchmark_color=false

package:
	@scripts/setup-windows.sh $(BUILD)-windows
	@ls $(BUILD)-windows/input_report-*-windows-x64.zip
