#!/bin/bash
# The demo's scripted run as the README's run command plays it without a display:
# the host must be handed the file the keystrokes lead to, and both pictures saved.
# Usage: demo_test.sh <folder of the built programs>
set -uo pipefail
out=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

unset DISPLAY
log=$("$root/scripts/demo-session" "$out" "$work/demo" --screenshot "$work/picker.png" 2>&1)
status=$?
echo "$log"
[ "$status" = 0 ] || fail "the demo ended with $status"
expected='\files\Documents\検索メモ\予定表.txt"'
grep -qF -- "$expected" <<<"$log" || fail "the host was not handed ...$expected"
received=$(iconv -f cp932 -t utf-8 "$work/demo/host-received.txt")
[ "$(wc -l <<<"$received")" = 1 ] || fail "the host was handed more than one path: $received"
for picture in picker.png picker-folder.png; do
  size=$(identify -format '%wx%h' "$work/$picture" 2>/dev/null) || fail "$picture was not saved"
  [ "$size" = 1000x700 ] || fail "$picture is $size"
done
# The first picture shows the narrowed list: some pixels in the list's selection colour.
colours=$(convert "$work/picker.png" -format %k info:)
[ "$colours" -gt 2 ] || fail "the picture is blank"
echo "PASS: the scripted demo handed the chosen file to the host and saved its pictures"
