# QUENTORA — the two commands are `make run` and `make test`.
.PHONY: run test build page host setup setup-test test-cpp test-unit test-browser test-native \
  test-fuzz fuzz fuzz-build lint bench soak install package clean

BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= 2
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

run: build
	./$(BUILD_DIR)/quentora

# Playing needs only the run set-up; the tests add a browser, Xvfb, clang...
setup:
	tools/install-deps.sh run

setup-test:
	tools/install-deps.sh test

build: setup
	$(MAKE) page host

page:
	npm run build

host:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Every suite runs even when an earlier one fails; the command fails if any did.
test: setup-test build
	@failed=""; \
	for suite in lint test-cpp test-unit test-browser test-native test-fuzz; do \
	  $(MAKE) --no-print-directory $$suite || failed="$$failed $$suite"; \
	done; \
	if [ -n "$$failed" ]; then echo "FAILED:$$failed"; exit 1; fi; \
	echo "all test suites passed"

# ESLint (layering rules included), Prettier and clang-format over every source we write.
lint:
	npx eslint .
	npx prettier --check measure app quality renderer input state page scene props sound tests tools '*.js'
	clang-format --dry-run -Werror $$(git ls-files '*.cc' '*.h')

test-cpp:
	ctest --test-dir $(BUILD_DIR) --output-on-failure

test-unit:
	npx vitest run

test-browser:
	npx vitest run --config vitest.browser.config.js

test-native:
	tests/native/run.sh $(BUILD_DIR)

# A short fuzz pass of every target; `make fuzz` is the long one.
test-fuzz:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20

# libFuzzer targets in a clang build of their own (needs the built page in dist/).
fuzz-build:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUENTORA_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target quentora-fuzz

fuzz: fuzz-build
	src/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Desktop window vs the same page in Chromium, idle cost, Node and asset benchmarks;
# prints its time estimate first (knobs: tools/benchmark/run.sh, e.g. BENCH_ONLY=idle).
bench: setup-test build
	tools/benchmark/run.sh $(BUILD_DIR)

# The page in Chromium in its heaviest state for SOAK_MINUTES (default 30): JS heap, the
# renderer's resource counts and the page process's memory at start, after a two-minute
# warm-up and at the end; fails on more than 5 % growth after the warm-up. Not in make test.
SOAK_MINUTES ?= 30
soak: setup-test
	SOAK_MINUTES=$(SOAK_MINUTES) node tools/soak/soak.js

install: host
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: host
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) dist
