# make run   - build everything and start the program
# make test  - build everything and run all tests
# make bench - build and run the benchmarks
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench clean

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
	bench/startup.sh $(BUILD)/telvane

clean:
	rm -rf $(BUILD)
