# Shared by the scripts: configure and build one build tree.
# Usage: build_tree DIR [cmake options...]
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

build_tree() {
  local dir="$1"
  shift
  cmake -S "$repo_root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
