# Set-up and build entry points. Both targets install what is missing
# (Debian packages through apt-get) and build before they run anything.

BUILD ?= build
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libpng-dev zlib1g-dev hershey-fonts-data console-setup-linux \
            xvfb xauth xdotool povray

.PHONY: run test build deps bench sanitize layers clean

run: build
	./$(BUILD)/molvex $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

bench: build
	./$(BUILD)/molvex_bench

# The source folders' include graph, one edge a line; fails on a cycle.
layers: build
	./$(BUILD)/molvex_layers .

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the real window's test is left to the plain build).
sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOLVEX_SANITIZE=ON
	cmake --build build-asan
	cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j2 -E '^window[.]'

# Installs the Debian packages that are not there yet; does nothing when all are.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

clean:
	rm -rf $(BUILD)
