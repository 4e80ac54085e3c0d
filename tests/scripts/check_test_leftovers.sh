#!/usr/bin/env bash
# scripts/check-test-leftovers on small commands, in a checkout of its own (a fresh git repository
# holding the script): folders that another program makes in /tmp meanwhile do not count; a
# folder a command leaves in its temporary folder, in /tmp by name or in /dev/shm does, and so
# does a change of the checkout; the command's own failure keeps its status. The checkout is a
# folder of the working directory (the build tree), since the checker gives a command a /tmp of
# its own only when the checkout lies outside /tmp.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d "$PWD/leftover-check.XXXXXX")
others=""
trap '[ -n "$others" ] && kill "$others" 2>/dev/null; rm -rf "$tmp" /tmp/velcaro-leftover-check.*' EXIT
fail=0

repo=$tmp/repo
mkdir -p "$repo/scripts"
cp "$root/scripts/check-test-leftovers" "$repo/scripts/"
git -C "$repo" init -q && git -C "$repo" add . &&
  git -C "$repo" -c user.name=t -c user.email=t@t commit -q -m checkout || exit 1
check="$repo/scripts/check-test-leftovers"

# The checker makes a mount namespace of its own only as root where unshare works (and the
# checkout lies outside /tmp); else a test that writes to /tmp by its name is not seen, and
# that clause is left out.
private=0
case "$(cd "$tmp" && pwd -P)/" in
  "$(cd /tmp && pwd -P)"/* | /dev/shm/*) ;;
  *) [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null && private=1 ;;
esac

# expect STATUS PATTERN NAME COMMAND...: runs the check on COMMAND, compares its exit status and
# looks for PATTERN in its output
expect() {
  local want=$1 pattern=$2 name=$3 out status=0
  shift 3
  out=$(HOME=$tmp/home "$check" "$@" 2>&1) || status=$?
  if [ "$status" != "$want" ] || ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAILED ($name): status $status, wanted $want and \"$pattern\"; output:"; echo "$out"; fail=1
  else
    echo "ok: $name"
  fi
}
mkdir -p "$tmp/home/.config"

# Another program makes folders in /tmp all through the run (as mktemp does), and keeps them.
(while :; do mktemp -d /tmp/velcaro-leftover-check.XXXXXX >/dev/null; sleep 0.02; done) &
others=$!
expect 0 "nothing left behind" "other programs' folders in /tmp meanwhile" \
  bash -c 'd=$(mktemp -d); echo x >"$d/f"; rm -rf "$d"; sleep 1'
kill "$others" 2>/dev/null; wait "$others" 2>/dev/null; others=""
ls -d /tmp/velcaro-leftover-check.* >/dev/null 2>&1 ||
  { echo "FAILED: the other program made no folder in /tmp"; fail=1; }

expect 1 "/tmp/stray" "a folder left in the temporary folder" bash -c 'mkdir "$TMPDIR/stray"'
if [ $private -eq 1 ]; then
  expect 1 "/tmp/velcaro-stray" "a folder left in /tmp by its name" bash -c 'mkdir /tmp/velcaro-stray'
  expect 1 "/dev/shm/velcaro-stray" "a file left in /dev/shm" bash -c 'touch /dev/shm/velcaro-stray'
else
  echo "skipped: a folder written to /tmp or /dev/shm by its name (no mount namespace here)"
fi
expect 1 "the checkout changed" "a file left in the checkout" bash -c 'touch new-file'
rm -f "$repo/new-file"
expect 1 "$tmp/home/.config/stray" "a folder left in the home's .config" bash -c 'mkdir "$HOME/.config/stray"'
expect 3 "" "the command's own failure" bash -c 'exit 3'
exit $fail
