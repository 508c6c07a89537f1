# Shared by the scripts: oneTBB built with ThreadSanitizer, for the TSan tree.
#
# The system's oneTBB is not instrumented, so ThreadSanitizer cannot see how
# it hands work from one thread to another and reports every such hand-over as
# a race, in the project's code as much as in oneTBB's. A oneTBB built for it
# from the Debian source of the installed version shows those edges.
#
# Usage: build_tsan_tbb DIR; prints the directory to pass as TBB_DIR.
# DIR keeps the source and the build, so a second call costs nothing.

build_tsan_tbb() {
  local dir="$1"
  local package version
  package="$(dpkg-query -W -f='${source:Package}' libtbb-dev)"
  version="$(dpkg-query -W -f='${source:Version}' libtbb-dev)"
  local prefix="$dir/install"
  local config="$prefix/lib/cmake/TBB"
  if [ -f "$config/TBBConfig.cmake" ] && [ "$(cat "$dir/version" 2>/dev/null)" = "$version" ]; then
    echo "$config"
    return
  fi
  rm -rf "$dir"
  mkdir -p "$dir/apt/sources.list.d" "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" \
    "$dir/source"

  # A private apt setup with the Debian archives as source archives, so that
  # the machine's own apt configuration stays as it is.
  local sources="$dir/apt/sources.list.d/debian.sources"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >"$dir/apt/sources.list"
  else
    : >"$dir/apt/sources.list"
  fi
  local apt=(-q -o "Dir::Etc::SourceList=$dir/apt/sources.list"
    -o "Dir::Etc::SourceParts=$dir/apt/sources.list.d"
    -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache")
  apt-get "${apt[@]}" update >"$dir/apt/update.log"
  (cd "$dir/source" && apt-get "${apt[@]}" source "$package=$version" >"$dir/apt/source.log" 2>&1)
  local tree
  tree="$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)"

  # Only the library: no tests, no examples, no scalable allocator (oneTBB
  # then allocates with malloc, which ThreadSanitizer follows).
  cmake -S "$tree" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DTBB_SANITIZE=thread -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF \
    -DTBBMALLOC_BUILD=OFF -DTBB_STRICT=OFF >"$dir/configure.log"
  cmake --build "$dir/build" --parallel "$(nproc)" >"$dir/build.log"
  cmake --install "$dir/build" >"$dir/install.log"
  echo "$version" >"$dir/version"
  echo "$config"
}
