# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test deps build-release build-asan levels-sheet screenshots bench fuzz format clean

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

screenshots: build-release
	@scripts/screenshots.sh build/release/app/tilebreak build/screenshots

levels-sheet: build-release
	@build/release/tools/levels-sheet/levels-sheet build/levels-sheet.png assets
	@echo "wrote build/levels-sheet.png"

bench: build-release
	@for b in $$(find build/release/bench -type f -executable -name "*bench*" | sort); do echo "== $$b"; $$b; done

# The layout reader and the scene and template reader under libFuzzer, 60 seconds each
# (FUZZ_SECONDS to change); needs clang with its sanitizer runtime.
FUZZ_SECONDS ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: sudo apt-get install clang libclang-rt-14-dev" >&2; exit 1; }
	@cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DTB_FUZZ=ON -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/fuzz --target layout_fuzz scene_fuzz -j $(JOBS)
	@mkdir -p build/fuzz/corpus build/fuzz/scene-corpus
	@cp tests/fuzz/seeds/* build/fuzz/corpus/
	@if [ -d assets/LevelTab ]; then find assets/LevelTab -name '*.txt' -exec cp {} build/fuzz/corpus/ \; ; fi
	@cp tests/fuzz/scene-seeds/* build/fuzz/scene-corpus/
	@find assets/Scenes assets/CellsObject -name '*.json' | while read f; do cp "$$f" "build/fuzz/scene-corpus/$$(echo $$f | tr / _)"; done
	@build/fuzz/tests/fuzz/layout_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 build/fuzz/corpus
	@build/fuzz/tests/fuzz/scene_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 build/fuzz/scene-corpus

format:
	@find app engine game tools tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
