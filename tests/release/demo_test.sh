#!/bin/bash
# The demo's scripted run as the README's run command plays it without a display:
# the host's keys start the three tools; the host must be handed the file the
# keystrokes lead to, ZelvoInsertMark must bookmark it, ZelvoKeyword add the typed
# keyword, both pictures must be saved, and the run must end cleanly.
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
# An installed suite: the libraries and the dictionary beside the programs, named relative to it.
for part in ZelvoBookMark.exe zelvo_regex.dll migemo.dll dict/migemo-dict; do
  [ -f "$work/demo/$part" ] || fail "the demo folder holds no $part"
done
for setting in 'bregexpDll=zelvo_regex.dll' 'migemoDll=migemo.dll' 'migemoDict=dict\migemo-dict'; do
  grep -qxF -- "$setting" "$work/demo/zelvobookmark.ini" || fail "the demo settings lack $setting"
done
expected='\files\Documents\検索メモ\予定表.txt"'
grep -qF -- "$expected" <<<"$log" || fail "the host was not handed ...$expected"
received=$(iconv -f cp932 -t utf-8 "$work/demo/host-received.txt")
[ "$(wc -l <<<"$received")" = 1 ] || fail "the host was handed more than one path: $received"
# Ctrl+I in the host: the path it shows selected, appended as the host's tool entry hands it.
last_bookmark=$(tail -n 1 "$work/demo/bookmarks.txt" | iconv -f cp932 -t utf-8 | tr -d '\r')
[ "\"$last_bookmark\"" = "$(tr -d '\r' <<<"$received")" ] ||
  fail "the last bookmark is \"$last_bookmark\", not the path the host received ($received)"
[ "$(wc -l <"$work/demo/bookmarks.txt")" = 9 ] || fail "the bookmark list does not hold 8 rows and the new one"
# Ctrl+K in the host: the keyword typed into ZelvoKeyword's box.
[ "$(tail -n 1 "$work/demo/keywords.txt")" = $'minutes\r' ] ||
  fail "the keyword list does not end with the typed keyword: $(tail -n 2 "$work/demo/keywords.txt")"
grep -q "X connection" <<<"$log" && fail "the demo's end broke a Wine program's X connection"
for picture in picker.png picker-folder.png; do
  size=$(identify -format '%wx%h' "$work/$picture" 2>/dev/null) || fail "$picture was not saved"
  [ "$size" = 1000x700 ] || fail "$picture is $size"
done
# The first picture shows the narrowed list: some pixels in the list's selection colour.
colours=$(convert "$work/picker.png" -format %k info:)
[ "$colours" -gt 2 ] || fail "the picture is blank"
echo "PASS: the host's keys started the three tools: the chosen file went to the host, was bookmarked, a keyword was added, and the pictures were saved"
