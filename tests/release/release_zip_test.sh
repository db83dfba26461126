#!/bin/bash
# The release zip of a Windows tree, unpacked into an empty folder: it holds what
# INSTALL.txt promises, its binaries need only Windows' own DLLs and carry their
# version, and under Wine its programs work from there with its own settings file,
# libraries and dictionary: romaji typed into the picker finds a Japanese name and
# Enter hands it to the host, ZelvoInsertMark and ZelvoKeyword append their lines.
# Usage: release_zip_test.sh <build tree> <objdump> <version>
set -uo pipefail
tree=$(cd "$1" && pwd)
objdump=$2
version=$3
out="$tree/out"
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX="$tree/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

zip=$(ls "$tree"/release/zelvo-bookmark-"$version"-*.zip 2>/dev/null | head -n 1)
[ -f "$zip" ] || fail "no release zip in $tree/release"
(cd "$work" && cmake -E tar xf "$zip") || fail "could not unpack $zip"
folder=$(ls -d "$work"/zelvo-bookmark-*)

expected_files="INSTALL.txt
ZelvoBookMark.exe
ZelvoInsertMark.exe
ZelvoKeyword.exe
dict/han2zen.dat
dict/hira2kata.dat
dict/migemo-dict
dict/roma2hira.dat
dict/zen2han.dat
licenses/cmigemo-LICENSE_MIT.txt
licenses/cmigemo-and-dictionary-copyright.txt
licenses/pcre2-LICENCE.txt
migemo.dll
zelvo_regex.dll
zelvobookmark.ini"
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$files" = "$expected_files" ] || fail "the zip holds: $files"

# Nothing beyond Windows' own DLLs: the zip must work with nothing else installed.
system_dlls='^(KERNEL32|USER32|GDI32|SHELL32|SHLWAPI|ADVAPI32|msvcrt)\.dll$'
for binary in "$folder"/*.exe "$folder"/*.dll; do
  while read -r dll; do
    [[ "$dll" =~ $system_dlls ]] || fail "$(basename "$binary") needs $dll"
  done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

# A private display; programs started from the unpacked folder only.
fifo="$work/display.fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" </dev/null >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 number <"$fifo" || fail "Xvfb did not start"
export DISPLAY=":$number"
"$root/scripts/wine-run" "$out/release_check.exe" "$(winepath -w "$folder")" "$version" ||
  fail "version resources or manifests are wrong"

win() { winepath -w "$1" 2>/dev/null; }
japanese=$(printf '\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt')  # 検索結果.txt
printf 'C:\\Docs\\memo.txt\r\nC:\\Docs\\%s\r\n' "$japanese" >"$folder/bookmarks.txt"
sed -i "s|^;zelvoPath=.*|zelvoPath=$(win "$out/zelvo_host.exe" | sed 's/[\\&|]/\\&/g')|" "$folder/zelvobookmark.ini"
grep -q '^zelvoPath=.*zelvo_host.exe' "$folder/zelvobookmark.ini" || fail "could not name the host in the settings"

export ZELVO_HOST_LOG="$work/host-received.txt"
cd "$folder"
wine "$out/zelvo_host.exe" 100 100 901 700 >/dev/null 2>&1 &
host=$!
pids+=($host)
timeout 60 xdotool search --sync --onlyvisible --name "Zelvo host" >/dev/null || fail "no host window"

# Runs one program of the zip, types at its window, and waits for it to end.
type_into() {
  local program=$1 keys=$2 window
  wine "$folder/$program" >/dev/null 2>&1 &
  local pid=$!
  pids+=($pid)
  window=$(timeout 60 xdotool search --sync --onlyvisible --class "${program,,}" | head -n 1)
  [ -n "$window" ] || fail "$program showed no window"
  xdotool windowfocus --sync "$window" || fail "could not focus $program"
  sleep 0.5
  xdotool type --delay 80 "$keys"
  sleep 1
  xdotool key Return
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "$program did not close after Enter"
  wait "$pid" || fail "$program ended with $?"
}

type_into ZelvoBookMark.exe kensaku
for _ in $(seq 1 50); do [ -s "$ZELVO_HOST_LOG" ] && break; sleep 0.2; done
[ "$(cat "$ZELVO_HOST_LOG")" = "$(printf '"C:\\Docs\\%s"\r' "$japanese")" ] ||
  fail "the host was handed $(cat -v "$ZELVO_HOST_LOG")"

wine "$folder/ZelvoInsertMark.exe" 'D:\Music\song.mp3' >/dev/null 2>&1 || fail "ZelvoInsertMark failed"
expected=$(printf 'C:\\Docs\\memo.txt\r\nC:\\Docs\\%s\r\nD:\\Music\\song.mp3\r\n' "$japanese" | od -c)
[ "$(od -c "$folder/bookmarks.txt")" = "$expected" ] || fail "bookmarks.txt is $(cat -v "$folder/bookmarks.txt")"

type_into ZelvoKeyword.exe newword
[ "$(od -c "$folder/keywords.txt")" = "$(printf 'newword\r\n' | od -c)" ] ||
  fail "keywords.txt is $(cat -v "$folder/keywords.txt")"
echo "PASS: the unpacked release works on its own"
