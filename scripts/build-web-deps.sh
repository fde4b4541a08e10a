#!/usr/bin/env bash
# Builds the libraries of the web build with Emscripten from the Debian
# source packages that scripts/setup-web.sh unpacked: zlib, libspng, SDL2
# (Emscripten video and audio only), FreeType, HarfBuzz, SDL2_ttf, SDL2_mixer
# (Ogg Vorbis through its own decoder, nothing else), Highway (WebAssembly
# SIMD). Only the library parts the game links are built.
# Usage: build-web-deps.sh SOURCES PREFIX JOBS  (a library already in PREFIX is kept)
set -euo pipefail
src=$(cd "$1" && pwd)
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
jobs=${3:-2}
work="$prefix/../work"
mkdir -p "$work"

# Every object shares memory with the game's threads.
flags="-O2 -pthread"
export CFLAGS="$flags" CXXFLAGS="$flags"
# Emscripten's JavaScript passes load Debian's node modules (acorn), wherever node came from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build() {  # build NAME SOURCE-DIR CMAKE-OPTIONS...
  local name=$1 dir=$2
  shift 2
  [ -f "$prefix/.done-$name" ] && return 0
  local t0=$SECONDS
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; return 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; return 1; }
  touch "$prefix/.done-$name"
  echo "== $name: $((SECONDS - t0)) s"
}

# Header-only libraries from the Debian packages of the desktop build.
mkdir -p "$prefix/include" "$prefix/lib"
for h in nlohmann spdlog fmt; do
  [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/"
done

# zlib's own CMake file wants the Windows resources Debian's source leaves out: its few files by hand.
if [ ! -f "$prefix/.done-zlib" ]; then
  echo "== zlib"
  mkdir -p "$work/zlib" "$prefix/include" "$prefix/lib"
  objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $flags -DHAVE_UNISTD_H -c "$src/zlib/$f.c" -o "$work/zlib/$f.o"
    objs+=("$work/zlib/$f.o")
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib/zlib.h" "$src/zlib/zconf.h" "$prefix/include/"
  touch "$prefix/.done-zlib"
fi
# libspng is one file.
if [ ! -f "$prefix/.done-spng" ]; then
  echo "== spng"
  mkdir -p "$work/spng"
  emcc $flags -DSPNG_STATIC -I"$prefix/include" -c "$src/libspng/spng/spng.c" -o "$work/spng/spng.o"
  rm -f "$prefix/lib/libspng.a"
  emar rcs "$prefix/lib/libspng.a" "$work/spng/spng.o"
  cp "$src/libspng/spng/spng.h" "$prefix/include/"
  touch "$prefix/.done-spng"
fi
# Two lanes, so that one library's long single file (HarfBuzz is one
# translation unit) leaves no core idle: FreeType and HarfBuzz beside SDL,
# Highway and SDL_mixer; SDL_ttf needs both lanes.
(
  build freetype "$src/freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
  build harfbuzz "$src/harfbuzz" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
) &
fonts=$!
# SDL without the subsystems the game never opens (joysticks, haptics, sensors, power, locale).
# Its configure step makes hundreds of test programs; compiled, not linked,
# they take half the time (Emscripten's link writes JavaScript each time).
# The one answer a compile alone gets wrong: Emscripten has no
# pthread_setname_np.
build sdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=ON \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DHAVE_PTHREAD_SETNAME_NP=0 \
  -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF
CFLAGS="$flags -msimd128" CXXFLAGS="$flags -msimd128" \
build highway "$src/highway" -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF \
  -DHWY_ENABLE_INSTALL=ON -DBUILD_TESTING=OFF
build sdl2_mixer "$src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
wait "$fonts" || { echo "FreeType or HarfBuzz did not build"; exit 1; }
build sdl2_ttf "$src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF

# What is installed is all the game needs; the build folders go.
rm -rf "$work"
