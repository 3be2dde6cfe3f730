# make run   - build everything and start the program
# make test  - build everything and run all tests: the suite, the suite again
#              under ASan+UBSan (build-check), 15 s of each fuzz target
# make bench - build and run the benchmarks
# make install PREFIX=DIR - install under DIR (default /usr/local)
# make deb   - build the Debian package into build/packages/
# make fuzz  - run each fuzz target for FUZZ_SECONDS (default 60)
# make soak  - random input through the real program: SEED=n EVENTS=n on the
#              headless desktop; MODE=x11 SECONDS=n SEED=n on its X11 backend
#              under Xvfb and openbox (tests/soak/x11_soak.sh: memory, fds and
#              X resources each minute; fails on a crash, a hang or growth)
BUILD ?= build
CHECK_BUILD ?= build-check
PREFIX ?= /usr/local
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# clang at -O1: the sanitizers, and libFuzzer for the fuzz targets.
CHECK_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DTELVANE_SANITIZE=ON -DTELVANE_FUZZ=ON -DTELVANE_BENCH=OFF
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FUZZ_SECONDS ?= 60
SEED ?= 1
EVENTS ?= 100000
MODE ?= headless
SECONDS ?= 600

.PHONY: all deps configure build run test bench install deb fuzz soak check-build clean

all: build

deps:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

$(CHECK_BUILD)/build.ninja: | deps
	cmake -S . -B $(CHECK_BUILD) -G Ninja $(CHECK_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

check-build: deps $(CHECK_BUILD)/build.ninja
	cmake --build $(CHECK_BUILD)

run: build
	./$(BUILD)/telvane

test: build check-build
	ctest --test-dir $(BUILD) --output-on-failure -j2 --timeout 600
	$(SANITIZER_ENV) ctest --test-dir $(CHECK_BUILD) --output-on-failure -j2 --timeout 900
	$(SANITIZER_ENV) scripts/fuzz.sh $(CHECK_BUILD) 15

bench: build
	./$(BUILD)/bench/telvane_bench
	./$(BUILD)/bench/help_layer_bench
	bench/startup.sh $(BUILD)/telvane
	bench/startup_x11.sh $(BUILD)
	bench/startup_a11y.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: build
	cd $(BUILD) && cpack -G DEB

fuzz: check-build
	$(SANITIZER_ENV) scripts/fuzz.sh $(CHECK_BUILD) $(FUZZ_SECONDS)

soak: build
ifeq ($(MODE),x11)
	tests/soak/x11_soak.sh $(BUILD)/telvane $(BUILD)/tests/x11_soak_input $(SEED) $(SECONDS)
else
	./$(BUILD)/tests/telvane_soak --seed $(SEED) --events $(EVENTS)
endif

clean:
	rm -rf $(BUILD) $(CHECK_BUILD)
