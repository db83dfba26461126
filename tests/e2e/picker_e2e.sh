#!/bin/bash
# End to end: the real picker beside a stand-in host, on a private X display,
# typed at with real key events as a user would. Romaji typed with Migemo on must
# find a Japanese bookmark, and Enter must hand it to the host program.
# Usage: picker_e2e.sh <folder of the built programs>
set -uo pipefail
out=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run"

fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
fifo="$work/display.fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" </dev/null >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 number <"$fifo" || fail "Xvfb did not start"
export DISPLAY=":$number"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

win() { WINEPREFIX="$(dirname "$out")/wineprefix" winepath -w "$1" 2>/dev/null; }

# 検索結果.txt in Shift_JIS; the other rows do not match "kensaku".
japanese=$(printf '\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt')
printf 'C:\\Docs\\memo.txt\r\nC:\\Docs\\%s\r\nD:\\Music\\song.mp3\r\n' "$japanese" >"$work/bookmarks.txt"
: >"$work/keywords.txt"
cat >"$work/zelvobookmark.ini" <<INI
[position]
posiX=0
posiY=0
[path]
bookmarkPath=bookmarks.txt
keywordPath=keywords.txt
zelvoPath=$(win "$out/recorder.exe")
[dll_path]
bregexpDll=$(win "$out/zelvo_regex.dll")
migemoDll=$(win "$out/migemo.dll")
[migemo_setting]
migemoOn=1
migemoDict=$(win "$out/dict/migemo-dict")
INI

export ZELVO_RECORDER_LOG="$work/host-received.txt"
cd "$work"
"$wine_run" "$out/zelvo_host.exe" 100 100 901 700 &
pids+=($!)
sleep 2
"$wine_run" "$out/ZelvoBookMark.exe" &
picker=$!
pids+=($picker)

window=$(timeout 120 xdotool search --sync --onlyvisible --class zelvobookmark.exe | head -n 1)
[ -n "$window" ] || fail "the picker's window did not appear"
xdotool windowfocus --sync "$window" || fail "could not focus the picker"
sleep 0.5
xdotool type --delay 80 kensaku
sleep 1
xdotool key Return

for _ in $(seq 1 100); do
  kill -0 "$picker" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$picker" 2>/dev/null && fail "the picker did not close after Enter"
wait "$picker"
status=$?
[ "$status" = 0 ] || fail "the picker ended with $status"

for _ in $(seq 1 50); do
  [ -s "$ZELVO_RECORDER_LOG" ] && break
  sleep 0.2
done
[ -s "$ZELVO_RECORDER_LOG" ] || fail "the host program was not started"
expected="\"C:\\Docs\\$japanese\""
grep -qF -- "$expected" "$ZELVO_RECORDER_LOG" || fail "the host got $(cat -v "$ZELVO_RECORDER_LOG"), not $expected"
echo "PASS: romaji found the Japanese bookmark and Enter handed it to the host"
