#!/usr/bin/env bash
# scripts/check-layers --calls on two tiny objects laid out as the core library's folders: a call
# from numeric/ into shell/ fails and names the pair; the same call the other way round passes;
# an inline (weak) definition in the higher folder does not count.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX:-c++}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# objects LOW_SOURCE HIGH_SOURCE: numeric/low.o and shell/high.o of a fresh build tree in $tmp/b
objects() {
  rm -rf "$tmp/b"
  local dir=$tmp/b/src/CMakeFiles/velcaro_core.dir
  mkdir -p "$dir/numeric" "$dir/shell"
  printf '%s\n' "$1" > "$tmp/low.cpp"
  printf '%s\n' "$2" > "$tmp/high.cpp"
  "$cxx" -c "$tmp/low.cpp" -o "$dir/numeric/low.cpp.o" && "$cxx" -c "$tmp/high.cpp" -o "$dir/shell/high.cpp.o"
}

# expect STATUS PATTERN: runs the check, compares its exit status and looks for PATTERN
expect() {
  local out status=0
  out=$("$root/scripts/check-layers" --calls "$tmp/b" 2>&1) || status=$?
  if [ "$status" != "$1" ] || ! grep -q -- "$2" <<<"$out"; then
    echo "FAILED ($3): status $status, wanted $1 and \"$2\"; output:"; echo "$out"; fail=1
  else
    echo "ok: $3"
  fi
}

objects 'void ShellCommand(); void LowWork() { ShellCommand(); }' 'void ShellCommand() {}'
expect 1 "numeric calls ShellCommand() of the higher folder shell" "upward call"
objects 'void LowWork() {}' 'void LowWork(); void ShellCommand() { LowWork(); }'
expect 0 "check-layers --calls: ok" "downward call"
objects 'inline int Twice(int x) { return 2 * x; } int LowWork(int x) { return Twice(x); }' \
        'inline int Twice(int x) { return 2 * x; } int ShellCommand(int x) { return Twice(x) + 1; }'
expect 0 "check-layers --calls: ok" "inline function in both folders"
exit $fail
