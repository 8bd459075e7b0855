# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test deps build-release build-asan levels-sheet bench format clean

deps:
	@scripts/install-deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

play: build-release
	@scripts/play.sh build/release/app/tilebreak

test: build-asan
	@ctest --preset asan -j $(JOBS)

levels-sheet: build-release
	@build/release/tools/levels-sheet assets build/levels-sheet.png

bench: build-release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@find app engine game tools tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
