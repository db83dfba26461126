# Shared steps of the end-to-end runs: the real programs under Wine on a private X
# display, typed at with real key events, checked by what the host program received
# and by the list files' bytes after the program ended.
# Source it, then call e2e_init <folder of the built programs>.

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_WINE_RUN="$E2E_HERE/../../scripts/wine-run"
# Generous bounds: a 2-core machine under load starts Wine slowly. None of them
# decides a pass; each only stops a run that would otherwise hang.
E2E_WINDOW_BOUND=90
E2E_EXIT_BOUND=30

E2E_PIDS=()

e2e_fail() {
  echo "FAIL: $*"
  exit 1
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  # Ended before their display goes, so that none of them reports the lost display.
  local tries=25
  for pid in "${E2E_PIDS[@]}"; do
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
      sleep 0.2
      tries=$((tries - 1))
    done
  done
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
}

# Starts a private Xvfb, so that no key typed here can reach another display.
e2e_start_display() {
  local fifo="$E2E_WORK/display.fifo" number
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" </dev/null >/dev/null 2>&1 &
  E2E_XVFB=$!
  read -r -t 30 number <"$fifo" || e2e_fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# e2e_init <out>: the programs' folder, a fresh work folder (the programs' current
# directory), a display, and the recorder standing in for the host program.
e2e_init() {
  E2E_OUT=$(cd "$1" && pwd) || e2e_fail "no folder $1"
  E2E_WORK=$(mktemp -d)
  trap e2e_cleanup EXIT
  e2e_start_display
  export ZELVO_RECORDER_LOG="$E2E_WORK/host-received.txt"
  cd "$E2E_WORK" || e2e_fail "no work folder"
}

# The Windows form of a Unix path: Wine maps / to drive Z:.
e2e_win() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# e2e_write_settings [section.key=value...]: zelvobookmark.ini with the lists in the
# work folder, the recorder as host program, the shipped libraries and dictionary,
# Migemo on and the picker centred on the host. Each argument sets one key, in place
# of the one written here or in addition to them.
e2e_write_settings() {
  local -A values=(
    [position.posiX]=0 [position.posiY]=0
    [path.bookmarkPath]=bookmarks.txt [path.keywordPath]=keywords.txt
    [path.zelvoPath]=$(e2e_win "$E2E_OUT/recorder.exe")
    [dll_path.bregexpDll]=$(e2e_win "$E2E_OUT/zelvo_regex.dll")
    [dll_path.migemoDll]=$(e2e_win "$E2E_OUT/migemo.dll")
    [migemo_setting.migemoOn]=1
    [migemo_setting.migemoDict]=$(e2e_win "$E2E_OUT/dict/migemo-dict")
  )
  local setting section key
  for setting in "$@"; do values[${setting%%=*}]=${setting#*=}; done
  {
    for section in $(printf '%s\n' "${!values[@]}" | cut -d. -f1 | sort -u); do
      printf '[%s]\r\n' "$section"
      for key in "${!values[@]}"; do
        [ "${key%%.*}" = "$section" ] && printf '%s=%s\r\n' "${key#*.}" "${values[$key]}"
      done
    done
  } >"$E2E_WORK/zelvobookmark.ini"
}

# e2e_start <program.exe> [args...]: starts it under Wine in the work folder and
# sets E2E_PID to the process that ends when the program ends.
e2e_start() {
  local program=$1
  shift
  "$E2E_WINE_RUN" "$E2E_OUT/$program" "$@" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# The stand-in host window (class CZelvoApp) at 100,100-901,700: centre 500,400.
# shellcheck disable=SC2034  # read by the scenario scripts
E2E_HOST_CENTRE_X=500 E2E_HOST_CENTRE_Y=400
e2e_start_host() {
  e2e_start zelvo_host.exe 100 100 901 700
  e2e_find_window zelvo_host.exe >/dev/null || e2e_fail "the host window did not appear"
}

# e2e_find_window <WM_CLASS of the program>: prints the first visible window of it.
e2e_find_window() {
  local window
  window=$(timeout "$E2E_WINDOW_BOUND" xdotool search --sync --onlyvisible --class "$1" 2>/dev/null |
    head -n 1)
  [ -n "$window" ] || return 1
  echo "$window"
}

# e2e_focus <window>: gives the window the keyboard focus (there is no window
# manager to do it), then lets Wine take in the focus change before keys arrive.
e2e_focus() {
  xdotool windowfocus --sync "$1" || e2e_fail "could not focus window $1"
  sleep 0.5
}

# e2e_keys <steps...>: each step is "type:TEXT" (typed character by character) or
# "key:NAME..." (xdotool key names, blank-separated). The settle pause after each
# step only gives the picker time to redraw; the outcome is checked afterwards.
e2e_keys() {
  local step names
  for step in "$@"; do
    case "$step" in
      type:*) xdotool type --delay 60 -- "${step#type:}" ;;
      key:*)
        read -ra names <<<"${step#key:}"
        xdotool key --delay 60 "${names[@]}"
        ;;
      *) e2e_fail "unknown key step '$step'" ;;
    esac
    sleep 0.3
  done
}

# e2e_wait_exit <pid> <expected status> <what>: waits, bounded, for the program to
# end and checks its exit status (Wine reports -1 as 255).
e2e_wait_exit() {
  local pid=$1 expected=$2 what=$3 tries=$((E2E_EXIT_BOUND * 5))
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.2
    tries=$((tries - 1))
  done
  kill -0 "$pid" 2>/dev/null && e2e_fail "$what did not end within ${E2E_EXIT_BOUND}s"
  wait "$pid"
  local status=$?
  [ "$status" = "$expected" ] || e2e_fail "$what ended with status $status, not $expected"
}

# e2e_show <file>: a file's bytes for a failure message, CR and Shift_JIS visible.
e2e_show() {
  if [ -e "$1" ]; then cat -v "$1"; else echo "(no file)"; fi
}

# e2e_expect_file <file with the expected bytes> <actual file> <what>: cmp, and a diff
# of the visible bytes when they differ.
e2e_expect_file() {
  local expected=$1 actual=$2 what=$3
  [ -e "$actual" ] || e2e_fail "$what: $actual does not exist"
  if ! cmp -s "$expected" "$actual"; then
    echo "$what differs from what was expected (- expected, + actual):"
    diff -u <(cat -v "$expected") <(cat -v "$actual") | tail -n +3
    e2e_fail "$what is not as expected"
  fi
}

# The argument part of a command line as the recorder logged it: the program's name
# (quoted or not) and the blanks after it taken off, everything else kept as it is.
e2e_arguments_of() {
  local line=$1
  if [ "${line:0:1}" = '"' ]; then
    line=${line:1}
    line=${line#*\"}
  else
    line=${line#* }
    [ "$line" = "$1" ] && line=
  fi
  printf '%s' "${line#"${line%%[! ]*}"}"
}

# True while a host program that the picker started (the recorder, found by its
# command line and by our log in its environment) is still running.
e2e_launch_running() {
  local proc
  for proc in /proc/[0-9]*; do
    grep -qzF "ZELVO_RECORDER_LOG=$ZELVO_RECORDER_LOG" "$proc/environ" 2>/dev/null || continue
    tr '\0' ' ' <"$proc/cmdline" 2>/dev/null | grep -qF 'recorder.exe' && return 0
  done
  return 1
}

# Waits, bounded, until every host program started so far has logged and ended.
# Call it after the picker has ended: a launch starts the host before the picker
# closes, so no later launch can follow.
e2e_wait_launches_done() {
  local tries=$((E2E_EXIT_BOUND * 5))
  while e2e_launch_running && [ "$tries" -gt 0 ]; do
    sleep 0.2
    tries=$((tries - 1))
  done
  e2e_launch_running && e2e_fail "the host program did not end within ${E2E_EXIT_BOUND}s"
  return 0
}

# e2e_expect_host_received <path>: the host program was started exactly once, with
# exactly that path in double quotes as its argument.
e2e_expect_host_received() {
  local expected="\"$1\"" lines line received
  e2e_wait_launches_done
  [ -s "$ZELVO_RECORDER_LOG" ] || e2e_fail "the host program was not started; expected $expected"
  lines=$(grep -c $'\r$' "$ZELVO_RECORDER_LOG")
  [ "$lines" = 1 ] || e2e_fail "the host program was started $lines times: $(e2e_show "$ZELVO_RECORDER_LOG")"
  line=$(head -n 1 "$ZELVO_RECORDER_LOG")
  received=$(e2e_arguments_of "${line%$'\r'}")
  [ "$received" = "$expected" ] ||
    e2e_fail "the host received $(printf '%s' "$received" | cat -v), not $(printf '%s' "$expected" | cat -v)"
}

# e2e_expect_host_not_started: after the picker has ended, the host was never started.
e2e_expect_host_not_started() {
  e2e_wait_launches_done
  [ -s "$ZELVO_RECORDER_LOG" ] && e2e_fail "the host was started: $(e2e_show "$ZELVO_RECORDER_LOG")"
  return 0
}

# e2e_lines <file> [lines...]: writes each line followed by CR LF (none: an empty file).
e2e_lines() {
  local file=$1 line
  shift
  : >"$file"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$file"; done
}

# e2e_expect_window_at <window> <x> <y> <width> <height> <what>
e2e_expect_window_at() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
  [ "$geometry" = "X=$2 Y=$3 WIDTH=$4 HEIGHT=$5 " ] ||
    e2e_fail "$6 is at $geometry, not at X=$2 Y=$3 WIDTH=$4 HEIGHT=$5"
}
