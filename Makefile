# QUENTORA — the two commands are `make run` and `make test`.
.PHONY: run test build page host setup test-cpp test-unit test-browser test-native lint bench install package clean

BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= 2

run: build
	./$(BUILD_DIR)/quentora

setup:
	tools/install-deps.sh

build: setup
	$(MAKE) page host

page:
	npm run build

host:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Every suite runs even when an earlier one fails; the command fails if any did.
test: build
	@failed=""; \
	for suite in lint test-cpp test-unit test-browser test-native; do \
	  $(MAKE) --no-print-directory $$suite || failed="$$failed $$suite"; \
	done; \
	if [ -n "$$failed" ]; then echo "FAILED:$$failed"; exit 1; fi; \
	echo "all test suites passed"

# ESLint (layering rules included), Prettier and clang-format over every source we write.
lint:
	npx eslint .
	npx prettier --check page sim scene props sound tests tools '*.js'
	clang-format --dry-run -Werror $$(git ls-files '*.cc' '*.h')

test-cpp:
	ctest --test-dir $(BUILD_DIR) --output-on-failure

test-unit:
	npx vitest run

test-browser:
	npx vitest run --config vitest.browser.config.js

test-native:
	tests/native/run.sh $(BUILD_DIR)

# Desktop window vs the same page in Chromium, idle cost, Node and asset benchmarks;
# prints its time estimate first (knobs: tools/benchmark/run.sh, e.g. BENCH_ONLY=idle).
bench: build
	tools/benchmark/run.sh $(BUILD_DIR)

install: host
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: host
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) dist
