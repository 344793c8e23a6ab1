# The two commands of the README: `make play` and `make test`. Both set up a fresh machine first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Ninja when it is installed, for a fresh build folder; one already configured keeps its generator.
GENERATOR ?= $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

.PHONY: all bootstrap configure build play play-online test bench deb package-test screenshots soak asan fuzz web web-serve web-test clean \
	server server-test server-soak server-deb server-package-test

all: build

bootstrap:
	@./scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/brimvex $(ARGS)

# The game signed in to a local brimvex-server on SQLite (port ONLINE_PORT), started with it and stopped
# after it; the server's database and the game's profile for it stay in $(BUILD)/play-online.
ONLINE_PORT ?= 8640
play-online: build
	@./scripts/play-online $(BUILD) $(ONLINE_PORT) $(ARGS)

# The shuffled in-process pass says which order it ran (rerun it with --gtest_random_seed=N).
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  grep -h -m1 "Randomizing tests' orders" Testing/Temporary/LastTest.log || true; exit $$status

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# The online server, build/brimvex-server (it re-plays rounds with build/brimvex), and its end-to-end suite
# against a real server process: once on SQLite and once on a PostgreSQL cluster the tests make themselves.
server: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brimvex-server brimvex brimvex_res

server-test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brimvex_server_tests brimvex-server brimvex brimvex_res
	@cd $(BUILD) && BRIMVEX_SERVER_DB=sqlite ./server/brimvex_server_tests
	@cd $(BUILD) && BRIMVEX_SERVER_DB=postgresql ./server/brimvex_server_tests

# The server's Debian package beside the game's: $(BUILD)/brimvex-server_<version>_<arch>.deb.
server-deb: server
	@./scripts/make-server-deb $(BUILD)

# The server's kill campaign at full size: 10,000 submissions from 50 retrying clients, at least
# SERVER_KILLS kills of the server, on SQLite and on PostgreSQL.
SERVER_SUBMISSIONS ?= 10000
SERVER_KILLS ?= 1000
server-soak: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brimvex_server_tests brimvex-server brimvex brimvex_res
	@for db in sqlite postgresql; do cd $(BUILD) && BRIMVEX_SERVER_DB=$$db BRIMVEX_FAULT_SUBMISSIONS=$(SERVER_SUBMISSIONS) \
	  BRIMVEX_FAULT_KILLS=$(SERVER_KILLS) ./server/brimvex_server_tests --gtest_filter='ServerFaultTest.Killed*' || exit 1; cd - >/dev/null; done

# The Debian package $(BUILD)/brimvex_<version>_<arch>.deb, and its checks (CI runs them after the tests).
deb: build
	@./scripts/make-deb $(BUILD)

package-test: build
	@./scripts/package-test $(BUILD)
	@./scripts/server-package-test $(BUILD)

# The server's package alone: lintian, dpkg into a throw-away root, its systemd unit verified there, and
# the installed server started from there.
server-package-test: build
	@./scripts/server-package-test $(BUILD)

# The README's pictures in docs/screenshots/, made with the game's own headless renderer; `make
# package-test` checks that they are still what the game draws.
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

# WEB_API=http://127.0.0.1:8640 also passes /v1 on to that brimvex-server (the page: ?server=same-origin).
web-serve: web
	@./scripts/web-serve $(WEB_BUILD) $(WEB_PORT) $(WEB_API)

# Plays the page in Debian's chromium, headless, by touch: on a phone's viewport (390x844 at pixel ratio 3) and
# on a 1024x1366 tablet.
# The desktop program draws the same first menu, to which the page's lines of text are compared.
web-test: web
	@cmake --build $(BUILD) -j $(JOBS) --target brimvex
	@node tests/web/play.test.js $(WEB_BUILD) $(BUILD)/brimvex

clean:
	@rm -rf $(BUILD) $(WEB_BUILD)
