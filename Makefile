# Quillnest: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# Build settings the product shows and uses (update server, product website, install page):
# `make build QN_UPDATE_HOST=…` hands the same values to the front end's build and to CMake.
QN_SETTINGS := $(foreach v,QN_UPDATE_HOST QN_PRODUCT_DOMAIN QN_INSTALL_PAGE,$(if $($(v)),-D$(v)=$($(v))))
export QN_UPDATE_HOST QN_PRODUCT_DOMAIN QN_INSTALL_PAGE

CHECKED ?= build-checked
FUZZ_SECONDS ?= 600

.PHONY: deps build frontend run test bench install package clean format checked test-sanitize fuzz

deps:
	@bash scripts/deps.sh

frontend: deps
	@if [ -f frontend/index.html ]; then cd frontend && npm run build; fi

build: deps frontend
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(QN_SETTINGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillnest

test: build
	@bash scripts/test.sh $(BUILD)

# The checked build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzing harnesses, in $(CHECKED).
checked: deps frontend
	@JOBS=$(JOBS) bash scripts/checked-build.sh $(CHECKED)

# The checked build, the C++ suite on it and each fuzzing harness for 30 s: the second step
# of CI, after `make test` (see README).
test-sanitize: deps frontend
	@JOBS=$(JOBS) QN_CHECKED_BUILD=$(CHECKED) bash scripts/sanitize-suite.sh

# Every fuzzing harness for FUZZ_SECONDS each (600 by default).
fuzz: checked
	@bash scripts/fuzz.sh $(CHECKED) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh $(BUILD)

install: build
	cmake --install $(BUILD)

# The Debian package (build/package/quillnest_<version>_<arch>.deb).
package: build
	@cmake --build $(BUILD) --target package

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')

clean:
	rm -rf $(BUILD) $(CHECKED) frontend/dist
