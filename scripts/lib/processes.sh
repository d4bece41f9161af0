# Sourced by the scripts that start servers. `work` is a folder that goes at exit, as do the background jobs.

work=$(mktemp -d)

clean_up() {
  local job
  for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
  wait
  umount --lazy "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT

# await COMMAND...: returns once the command succeeds, and fails after half a minute.
await() {
  local deadline=$((SECONDS + 30))
  until "$@" &>/dev/null; do
    ((SECONDS < deadline)) || { echo "Gave up waiting for: $*" >&2 && return 1; }
    sleep 0.02
  done
}

# bytes PATH: the path as the array of bytes that requests carry.
bytes() { echo "[$(printf %s "$1" | od -An -v -tu1 | xargs | tr ' ' ,)]"; }
