# make run   - build everything and start the program
# make test  - build everything and run all tests
# make bench - build and run the benchmarks
# make install PREFIX=DIR - install under DIR (default /usr/local)
# make deb   - build the Debian package into build/packages/
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench install deb clean

all: build

deps:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/telvane

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2 --timeout 600

bench: build
	./$(BUILD)/bench/telvane_bench
	./$(BUILD)/bench/help_layer_bench
	bench/startup.sh $(BUILD)/telvane

install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
