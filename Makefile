# The two commands of the README: `make play` and `make test`. Both set up a fresh machine first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all bootstrap configure build play test bench deb package-test screenshots clean

all: build

bootstrap:
	@./scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/brimvex $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# The Debian package $(BUILD)/brimvex_<version>_<arch>.deb, and its checks (CI runs them after the tests).
deb: build
	@./scripts/make-deb $(BUILD)

package-test: build
	@./scripts/package-test $(BUILD)

# The README's pictures in docs/screenshots/, made with the game's own headless renderer.
screenshots: build
	@./scripts/screenshots $(BUILD)

clean:
	@rm -rf $(BUILD)
