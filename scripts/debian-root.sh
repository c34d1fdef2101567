#!/usr/bin/env bash
# Makes a fresh, minimal Debian 12 system in a folder with debootstrap, from
# the Debian mirror of the machine's own apt sources, and prints the folder:
#   ${PLIMBER_ROOT_CACHE:-~/.cache/plimber}/debian-12-root
# Made once and reused; the tests that install into it work on an overlay
# over it and leave it as debootstrap made it. Needs root.
set -euo pipefail
cache=${PLIMBER_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimber}
root=$cache/debian-12-root
say() { echo "debian-root: $*" >&2; }
fail() { say "$*"; exit 1; }

if [ -f "$root/.plimber-complete" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || fail "making a Debian root needs root"
command -v debootstrap >/dev/null ||
  fail "debootstrap is missing (scripts/setup.sh --tests installs it)"

# "URI SUITE" for every Debian source of the machine, one-line and deb822.
sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+).*/\2 \3/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) types = substr($i, 7)
          if ($i ~ /^URIs:/) uris = substr($i, 6)
          if ($i ~ /^Suites:/) suites = substr($i, 8)
        }
        if (types !~ /(^|[[:space:]])deb([[:space:]]|$)/) next
        nu = split(uris, u, /[[:space:]]+/)
        ns = split(suites, s, /[[:space:]]+/)
        for (a = 1; a <= nu; a++)
          for (b = 1; b <= ns; b++)
            if (u[a] != "" && s[b] != "") print u[a], s[b]
      }' "$f"
  done
}
list=$(sources)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$list")
[ -n "$mirror" ] || fail "no Debian 12 (bookworm) source in /etc/apt to take a mirror from"

# One debootstrap at a time; a second run waits and takes its result.
mkdir -p "$cache"
exec {lock_fd}>>"$cache/debian-12-root.lock"
flock "$lock_fd"
if [ -f "$root/.plimber-complete" ]; then
  echo "$root"
  exit 0
fi
say "making a Debian 12 system in $root from $mirror (once)"
rm -rf "$root.partial"
start=$(date +%s)
debootstrap --variant=minbase bookworm "$root.partial" "$mirror" \
  >"$cache/debian-12-root.log" 2>&1 || {
  tail -n 20 "$cache/debian-12-root.log" >&2
  fail "debootstrap failed (its log: $cache/debian-12-root.log)"
}
# The main suite, its updates and the security updates, as the machine has
# them.
awk '$2 ~ /^bookworm(-updates|-security)?$/ && !seen[$2]++ {
       print "deb " $1 " " $2 " main" }' <<<"$list" \
  >"$root.partial/etc/apt/sources.list"
rm -rf "$root"
mv "$root.partial" "$root"
touch "$root/.plimber-complete"
say "made in $(($(date +%s) - start)) s"
echo "$root"
