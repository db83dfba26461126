#!/bin/bash
# The release zip of a Windows tree, unpacked into an empty folder: it holds what
# INSTALL.txt promises, its binaries need only Windows' own DLLs and carry their
# version, and under Wine its programs work from there with its own settings file,
# libraries and dictionary: romaji typed into the picker finds a Japanese name and
# Enter hands it to the host, ZelvoInsertMark and ZelvoKeyword append their lines;
# its ZelvoCheck passes the zip's own settings once zelvoPath names the host, and
# fails them before that and on a broken copy.
# Usage: release_zip_test.sh <build tree> <objdump> <version>
set -uo pipefail
tree=$(cd "$1" && pwd)
objdump=$2
version=$3
out="$tree/out"
root=$(cd "$(dirname "$0")/../.." && pwd)
# The programs of the zip run in the tree's own Wine prefix, beside the tree's host.
export ZELVO_WINEPREFIX="$tree/wineprefix"
# shellcheck source=../e2e/e2e_lib.sh
source "$root/tests/e2e/e2e_lib.sh"
e2e_init "$out"
work=$E2E_WORK
fail() { e2e_fail "$@"; }

zip=$(ls "$tree"/release/zelvo-bookmark-"$version"-*.zip 2>/dev/null | head -n 1)
[ -f "$zip" ] || fail "no release zip in $tree/release"
(cd "$work" && cmake -E tar xf "$zip") || fail "could not unpack $zip"
folder="$work/ZelvoBookmark"
[ "$(ls "$work")" = ZelvoBookmark ] || fail "the zip's top folder is not ZelvoBookmark: $(ls "$work")"

expected_files="INSTALL.txt
LICENSE.txt
ZelvoBookMark.exe
ZelvoCheck.exe
ZelvoInsertMark.exe
ZelvoKeyword.exe
dict/han2zen.dat
dict/hira2kata.dat
dict/migemo-dict
dict/roma2hira.dat
dict/utf-8/han2zen.dat
dict/utf-8/hira2kata.dat
dict/utf-8/migemo-dict
dict/utf-8/roma2hira.dat
dict/utf-8/zen2han.dat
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

"$E2E_WINE_RUN" "$out/release_check.exe" "$(e2e_win "$folder")" "$version" ||
  fail "version resources or manifests are wrong"

japanese=$(printf '\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt')  # 検索結果.txt
e2e_lines "$folder/bookmarks.txt" 'C:\Docs\memo.txt' "C:\\Docs\\$japanese"

# The host gets the path through a second start of itself, handed to the running window.
export ZELVO_HOST_LOG="$work/host-log.txt"
cd "$folder" || fail "no folder $folder"
e2e_start_host

# check_in <folder> <status> <line>: the zip's ZelvoCheck run in <folder> ends with
# <status> and prints a line starting with <line>.
check_in() {
  local output="$work/check-output.txt" report status
  (cd "$1" && "$E2E_WINE_RUN" "$folder/ZelvoCheck.exe" >"$output")
  status=$?
  report=$(tr -d '\r' <"$output")
  [ "$status" = "$2" ] || fail "ZelvoCheck in $1 ended with $status, not $2:
$report"
  grep -qF -- "$3" <<<"$report" || fail "ZelvoCheck in $1 printed no line \"$3\":
$report"
}

check_in "$folder" 1 "PROBLEM  zelvoPath: C:\Tools\Zelvo\Zelvo.exe"
host=$(e2e_win "$out/zelvo_host.exe" | sed 's/[\\&|]/\\&/g')
sed -i "s|^zelvoPath=.*|zelvoPath=$host|" "$folder/zelvobookmark.ini"
grep -q '^zelvoPath=.*zelvo_host.exe' "$folder/zelvobookmark.ini" || fail "could not name the host in the settings"
check_in "$folder" 0 "0 problems"
mkdir -p "$work/broken"
sed 's|^bregexpDll=.*|bregexpDll=bregexp.dll|' "$folder/zelvobookmark.ini" >"$work/broken/zelvobookmark.ini"
check_in "$work/broken" 1 "PROBLEM  bregexpDll: bregexp.dll"

# run_from_zip <program> [keys]: runs a program of the zip; types the keys at its
# window and Enter; waits for it to end with status 0.
run_from_zip() {
  local program=$1 keys=${2:-}
  shift 2
  "$E2E_WINE_RUN" "$folder/$program" "$@" &
  local pid=$!
  E2E_PIDS+=("$pid")
  if [ -n "$keys" ]; then
    local window
    window=$(e2e_find_window "${program,,}") || fail "$program showed no window"
    e2e_focus "$window"
    e2e_keys "type:$keys" "key:Return"
  fi
  e2e_wait_exit "$pid" 0 "$program"
}

run_from_zip ZelvoBookMark.exe kensaku
for _ in $(seq 1 50); do [ -s "$ZELVO_HOST_LOG" ] && break; sleep 0.2; done
e2e_lines "$work/expected-host.txt" "\"C:\\Docs\\$japanese\""
e2e_expect_file "$work/expected-host.txt" "$ZELVO_HOST_LOG" "what the host was handed"

run_from_zip ZelvoInsertMark.exe "" 'D:\Music\song.mp3'
e2e_lines "$work/expected-bookmarks.txt" 'C:\Docs\memo.txt' "C:\\Docs\\$japanese" 'D:\Music\song.mp3'
e2e_expect_file "$work/expected-bookmarks.txt" "$folder/bookmarks.txt" "the bookmark list"

run_from_zip ZelvoKeyword.exe newword
e2e_lines "$work/expected-keywords.txt" newword
e2e_expect_file "$work/expected-keywords.txt" "$folder/keywords.txt" "the keyword list"
echo "PASS: the unpacked release works on its own"
