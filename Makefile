# Quillnest: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

CHECKED ?= build-checked
FUZZ_SECONDS ?= 600

.PHONY: deps build frontend run test bench install clean format checked test-sanitize fuzz

deps:
	@bash scripts/deps.sh

frontend: deps
	@if [ -f frontend/index.html ]; then cd frontend && npm run build; fi

build: deps frontend
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillnest

test: build
	@bash scripts/test.sh $(BUILD)

# The checked build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzing harnesses, in $(CHECKED).
checked: deps frontend
	@JOBS=$(JOBS) bash scripts/checked-build.sh $(CHECKED)

# The C++ suite on the checked build (CI runs it after `make test`).
test-sanitize: checked
	@bash scripts/test-sanitize.sh $(CHECKED)

# Every fuzzing harness for FUZZ_SECONDS each (600 by default; `make test` runs 30).
fuzz: checked
	@bash scripts/fuzz.sh $(CHECKED) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh $(BUILD)

install: build
	cmake --install $(BUILD)

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')

clean:
	rm -rf $(BUILD) $(CHECKED) frontend/dist
