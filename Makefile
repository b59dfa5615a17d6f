# Top-level driver. Every target first makes sure the toolchain is there.
#   make dist   the deliverables in dist/
#   make release  the archives in dist/release, with SHA256SUMS
#   make windows-kit  the Windows test kit, kit/windows-kit.zip
#   make check-reproducible  two clean builds of HEAD give the same dist/
#   make test   both builds, every native and Wine test, the fuzz targets briefly and
#               the planted faults; its last line says whether all of it passed
#   make demo   dist/, then the demonstration through the test bench
#   make bench  benchmarks: the INI tools side by side, natively and under Wine, and the
#               sound player under Wine beside XAudio2 itself (not part of test)
#   make fuzz   the fuzz targets, FUZZ_SECONDS each (make test runs them briefly)

NATIVE  := build/native
WIN32   := build/win32
PREFIX  := $(CURDIR)/$(WIN32)/wineprefix
JOBS    ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
WINE    := scripts/wine-run $(PREFIX)

.PHONY: all deps native win32 win32-configure dist release check-reproducible test test-native \
        test-win32 demo wine-prefix bench clean fuzz fuzz-build test-fuzz test-fuzz-targets \
        test-planted-faults windows-kit

all: dist

deps:
	@scripts/install-deps

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

win32-configure: deps
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake >/dev/null

win32: win32-configure
	cmake --build $(WIN32) -j $(JOBS)

dist: win32

# Only the shipped binaries are built for it, not the tests.
release: win32-configure
	cmake --build $(WIN32) -j $(JOBS) --target release

# The project's Windows tests in one archive, for a real Windows machine.
windows-kit: win32-configure
	cmake --build $(WIN32) -j $(JOBS) --target windows_kit

check-reproducible: deps
	scripts/check-reproducible

# The prefix is made once, before the tests start in parallel: 64-bit, the
# programs under WoW64 as on a pilot's Windows (a 32-bit one left by an
# earlier build is made anew).
wine-prefix: deps
	@if [ -f $(PREFIX)/system.reg ] && ! grep -qx '#arch=win64' $(PREFIX)/system.reg; then \
	  WINEPREFIX=$(PREFIX) wineserver -k 2>/dev/null; rm -rf $(PREFIX); fi
	@mkdir -p $(PREFIX)
	@$(WINE) wineboot -i >/dev/null 2>&1 || true

# A test that hangs fails after TEST_TIMEOUT seconds, far beyond the
# slowest test on a busy machine, instead of holding the run for good.
TEST_TIMEOUT ?= 900

test-native: native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

test-win32: win32 wine-prefix
	cd $(WIN32) && ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT); \
	  status=$$?; WINEPREFIX=$(PREFIX) wineserver -k 2>/dev/null; exit $$status

# Every part runs, also after one that failed; the last line says how all
# of them went, and the status is non-zero when any failed.
TEST_PARTS := native:test-native Wine:test-win32 fuzz:test-fuzz-targets planted_faults:test-planted-faults

test:
	@passed=""; failed=""; \
	for part in $(TEST_PARTS); do \
	  name=$$(echo "$${part%%:*}" | tr _ ' '); \
	  if $(MAKE) $${part#*:}; then passed="$$passed, $$name"; else failed="$$failed, $$name"; fi; \
	done; \
	if [ -z "$$failed" ]; then echo "make test: all passed ($${passed#, })"; \
	else echo "make test: FAILED: $${failed#, }; passed: $${passed#, }"; exit 1; fi

# It builds dist/ and the prefix itself, so that their output goes to its log.
demo:
	@MAKE="$(MAKE)" scripts/demo $(WIN32) $(PREFIX); \
	  status=$$?; WINEPREFIX=$(PREFIX) wineserver -k 2>/dev/null; exit $$status

# The benchmarks and the fuzz targets are builds of the one project with an
# option each, in folders of their own, so that the tests never need Google
# Benchmark, the peer tools or clang's sanitizers. BENCH_OUT is where the
# benchmark results land.
BENCH      := build/bench
BENCH_OUT  ?= $(BENCH)/results
BENCH_DEPS := libbenchmark-dev crudini libsimpleini-dev libinih-dev python3-matplotlib

# The whole-process figures under Wine take the Windows build's cfgraise.exe
# and its floor program.
bench: win32 wine-prefix
	@scripts/install-deps $(BENCH_DEPS)
	cmake -S . -B $(BENCH) -DFSX_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH) -j $(JOBS)
	cmake --build $(WIN32) -j $(JOBS) --target floor_win32 player_bench
	/usr/bin/python3 benchmarks/run_all.py $(BENCH) $(BENCH_OUT) $(CURDIR)/$(WIN32)
	/usr/bin/python3 benchmarks/sound_player/run_sound_bench.py $(WIN32) dist $(PREFIX) $(BENCH_OUT); \
	  status=$$?; WINEPREFIX=$(PREFIX) wineserver -k 2>/dev/null; exit $$status

FUZZ               := build/fuzz
FUZZ_SECONDS       ?= 600
FUZZ_SHORT_SECONDS ?= 4

fuzz-build: deps
	cmake -S . -B $(FUZZ) -DFSX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)

test-fuzz: test-fuzz-targets test-planted-faults

test-fuzz-targets: fuzz-build
	fuzz/run_targets $(FUZZ) $(FUZZ_SHORT_SECONDS)

test-planted-faults: fuzz-build
	fuzz/check_planted_faults $(FUZZ)/planted 60

fuzz: fuzz-build
	fuzz/run_targets $(FUZZ) $(FUZZ_SECONDS)

clean:
	rm -rf build dist kit
