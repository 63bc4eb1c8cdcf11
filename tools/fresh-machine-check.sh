#!/usr/bin/env bash
# Checks the README's set-up on a machine that has nothing: builds a minimal Debian 12 root (only make and
# ca-certificates added, from this machine's own apt sources), copies this checkout in, and runs `make play`
# there without a display, which must install, build and print the headless run's report.
#
#   tools/fresh-machine-check.sh            (as root: it mounts and chroots)
#
# Set KEEP_ROOT=1 to keep the root folder afterwards (its path is printed).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine-check: needs root (it builds a Debian root, mounts /proc, /sys and /dev into it and chroots)" >&2
  exit 1
fi

if ! command -v mmdebstrap >/dev/null 2>&1; then
  echo "fresh-machine-check: installing mmdebstrap"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

# The machine's own Debian sources, so the root sees the same archive (and mirror) this machine does.
sources=""
for candidate in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
  if [ -s "$candidate" ] && grep -q 'debian' "$candidate"; then sources=$candidate; break; fi
done
if [ -z "$sources" ]; then
  echo "fresh-machine-check: found no Debian apt sources on this machine" >&2
  exit 1
fi

work=$(mktemp -d /var/tmp/mosaic-fresh.XXXXXX)
root="$work/root"
mounted=()

cleanup() {
  local status=$? i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null || true
  done
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "fresh-machine-check: something is still mounted under $work; leaving it in place" >&2
  elif [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "fresh-machine-check: kept $root"
  else
    # --one-file-system: never follow a mount that failed to come off into the host's /dev or /sys.
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_into() {  # mount_into TARGET MOUNT-ARGS...
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

started=$(date +%s)
echo "fresh-machine-check: building a minimal $suite root from $sources"
mmdebstrap --quiet --variant=minbase --include=make,ca-certificates "$suite" "$root" "$sources"
echo "fresh-machine-check: root ready after $(($(date +%s) - started)) s"

# The checkout as it stands (committed and uncommitted files, no build folders or ignored files).
mkdir -p "$root/mosaic"
git -C "$top" ls-files -z --cached --others --exclude-standard |
  (cd "$top" && tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) |
  tar -xf - -C "$root/mosaic"

mount_into "$root/proc" -t proc proc
mount_into "$root/sys" --rbind /sys
mount --make-rslave "$root/sys"
mount_into "$root/dev" --bind /dev
mount --make-slave "$root/dev"
mount_into "$root/dev/pts" --bind /dev/pts
mount_into "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

log="$work/make-play.log"
echo "fresh-machine-check: running 'make play' inside (no display; log in $log while it runs)"
set +e
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /mosaic && make play' >"$log" 2>&1
status=$?
set -e

# The headless run's report: one JSON line with the stored level, the coins and the levels passed.
report=$(grep -E '^\{.*"levels_passed"' "$log" | tail -n 1 || true)
elapsed=$(($(date +%s) - started))
if [ $status -ne 0 ] || [ -z "$report" ]; then
  tail -n 60 "$log" >&2
  echo "fresh-machine-check: FAILED after $elapsed s ('make play' exit code $status$([ -z "$report" ] && echo ', no report'))" >&2
  exit 1
fi
echo "$report"
echo "fresh-machine-check: passed in $elapsed s on a fresh $suite root"
