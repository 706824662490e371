# The README's commands. Each one installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test test-sanitize fuzz bench run package clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DKORIMBA_BUILD_TESTS=ON -DKORIMBA_BUILD_BENCH=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
# Any report fails the test that raised it. Leak checking is off: Qt and fontconfig keep caches
# for the life of the process, which LeakSanitizer reports as leaks.
SANITIZE_DIR ?= build-sanitize
# GCC's undefined-behaviour set leaves out float-cast-overflow (a double too large for the integer
# it is cast to), which is named here.
SANITIZE_FLAGS = -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all \
  -fno-omit-frame-pointer
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORIMBA_BUILD_TESTS=ON \
	  -DKORIMBA_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer targets built with clang into build-fuzz/fuzz/, and their seed corpora copied to
# build-fuzz/corpus/ (the committed seeds stay as they are); the README says how to run them.
FUZZ_DIR ?= build-fuzz
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
fuzz: deps
	./scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORIMBA_BUILD_TESTS=OFF -DKORIMBA_BUILD_BENCH=OFF -DKORIMBA_BUILD_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz-targets
	mkdir -p $(FUZZ_DIR)/corpus/ntv2
	cp -r fuzz/corpus/. $(FUZZ_DIR)/corpus/
	$(FUZZ_DIR)/fuzz/make-ntv2-seeds $(FUZZ_DIR)/corpus/ntv2

run: build
	./$(BUILD_DIR)/bin/korimba

# The two Debian packages, $(BUILD_DIR)/korimba-cli_VERSION_ARCH.deb (the command-line tools) and
# $(BUILD_DIR)/korimba_VERSION_ARCH.deb (the window), by CPack's DEB generator; their library
# dependencies are found by dpkg-shlibdeps.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	./bench/run-benchmarks $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
