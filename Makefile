# The two commands of the README: `make play` and `make test`. Both set up a fresh machine first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Ninja when it is installed, for a fresh build folder; one already configured keeps its generator.
GENERATOR ?= $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

.PHONY: all bootstrap configure build play test bench deb package-test screenshots soak asan fuzz web web-serve web-test clean

all: build

bootstrap:
	@./scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/brimvex $(ARGS)

# The shuffled in-process pass says which order it ran (rerun it with --gtest_random_seed=N).
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  grep -h -m1 "Randomizing tests' orders" Testing/Temporary/LastTest.log || true; exit $$status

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

# Gifts through SOAK_TRIALS random kills of the real program (and a kill at every step of paying one).
SOAK_TRIALS ?= 200
soak: build
	@BRIMVEX_GIFT_TRIALS=$(SOAK_TRIALS) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		$(BUILD)/brimvex_tests --gtest_filter='GiftKill.*'

# Neither is part of `make test`: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a minute of libFuzzer for every reader of outside files.
asan: bootstrap
	@JOBS=$(JOBS) ./scripts/sanitize

fuzz: bootstrap
	@JOBS=$(JOBS) ./scripts/fuzz

# The browser build: a static folder $(WEB_BUILD)/ (index.html, brimvex.js, .wasm, .data) built with Debian's
# emscripten against libraries that scripts/bootstrap-web builds once into ~/.cache/brimvex-web. The data
# comes from the desktop build's generated res/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8642
# Debian's emcc runs its JavaScript tools with the system's node modules.
web web-test: export NODE_PATH := /usr/share/nodejs

web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brimvex_res brimvex_assets brimvex_sounds
	@prefix=$$(./scripts/bootstrap-web | tail -n 1) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBRIMVEX_WEB_PREFIX="$$prefix" \
	    -DBRIMVEX_WEB_RES=$(abspath $(BUILD))/res >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "serving $(WEB_BUILD) on http://127.0.0.1:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# Plays the page in Debian's chromium, headless, by touch: on a phone's viewport (390x844 at pixel ratio 3) and
# on a 1024x1366 tablet.
web-test: web
	@node tests/web/play.test.js $(WEB_BUILD)

clean:
	@rm -rf $(BUILD) $(WEB_BUILD)
