#!/bin/bash
# End to end: the two appenders as a user starts them. ZelvoKeyword beside a stand-in
# host window on a private X display, typed at with real key events; ZelvoInsertMark
# from a command line. Each scenario checks the exit status and the bytes of both
# list files after the program ended.
# Usage: appenders_e2e.sh <folder of the built programs> <scenario>
#
# A keyword scenario sets STEPS (key steps for e2e_keys); an insert scenario sets
# ARGUMENTS (the command-line arguments). Both write expected-keywords.txt or
# expected-bookmarks.txt where a list must change; the other list must stay as it was.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"

# --- ZelvoKeyword ---------------------------------------------------------------------

scenario_keyword_enter_appends_line() {
  STEPS=(type:newword key:Return)
  e2e_lines expected-keywords.txt 'alpha' 'beta' 'newword'
}

scenario_keyword_escape_writes_nothing() {
  STEPS=(type:newword key:Escape)
}

scenario_keyword_tab_inserts_nothing() {
  STEPS=(type:ab key:Tab type:cd key:Return)
  e2e_lines expected-keywords.txt 'alpha' 'beta' 'abcd'
}

scenario_keyword_backspace_edits_before_enter() {
  STEPS=(type:wordx key:BackSpace type:s key:Return)
  e2e_lines expected-keywords.txt 'alpha' 'beta' 'words'
}

# --- ZelvoInsertMark ------------------------------------------------------------------

scenario_insert_mark_appends_path() {
  ARGUMENTS=('C:\Docs\plain.txt')
  e2e_lines expected-bookmarks.txt 'C:\Docs\memo.txt' 'C:\Docs\plain.txt'
}

# The command line is taken as it stands: the quotes that a blank needs stay.
scenario_insert_mark_keeps_quotes_of_blank_path() {
  ARGUMENTS=('C:\My Docs\a b.txt')
  e2e_lines expected-bookmarks.txt 'C:\Docs\memo.txt' '"C:\My Docs\a b.txt"'
}

# Typed in UTF-8 at the shell, stored in Shift_JIS: 検索結果.txt.
scenario_insert_mark_stores_shift_jis() {
  ARGUMENTS=('C:\検索結果.txt')
  e2e_lines expected-bookmarks.txt 'C:\Docs\memo.txt' "C:\\$(printf '\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca').txt"
}

scenario_insert_mark_without_argument_appends_empty_line() {
  ARGUMENTS=()
  e2e_lines expected-bookmarks.txt 'C:\Docs\memo.txt' ''
}

# --------------------------------------------------------------------------------------

# Box width 200, font 16 (height 18), centred on the host's centre + 10, its top edge
# at the centre + 20.
KEYWORD_SETTINGS=(size.keyEditSizeX=200 size.fontSize=16 position.keyEditPosiX=10
  position.keyEditPosiY=20)

run_keyword_scenario() {
  e2e_write_settings "${KEYWORD_SETTINGS[@]}"
  e2e_start_host
  e2e_start ZelvoKeyword.exe
  local appender=$E2E_PID window
  window=$(e2e_find_window zelvokeyword.exe) || e2e_fail "the keyword box did not appear"
  e2e_expect_window_at "$window" $((E2E_HOST_CENTRE_X - 100 + 10)) $((E2E_HOST_CENTRE_Y + 20)) \
    200 18 "the keyword box"
  e2e_focus "$window"
  e2e_keys "${STEPS[@]}"
  e2e_wait_exit "$appender" 0 "ZelvoKeyword"
}

run_insert_scenario() {
  e2e_write_settings
  e2e_start ZelvoInsertMark.exe "${ARGUMENTS[@]}"
  e2e_wait_exit "$E2E_PID" 0 "ZelvoInsertMark"
}

run_scenario() {
  local scenario=$1
  declare -F "scenario_$scenario" >/dev/null || e2e_fail "no scenario '$scenario'"
  e2e_init "$OUT"
  e2e_lines bookmarks.txt 'C:\Docs\memo.txt'
  e2e_lines keywords.txt 'alpha' 'beta'
  STEPS=()
  ARGUMENTS=()
  "scenario_$scenario"
  [ -e expected-bookmarks.txt ] || cp bookmarks.txt expected-bookmarks.txt
  [ -e expected-keywords.txt ] || cp keywords.txt expected-keywords.txt
  case "$scenario" in
    keyword_*) run_keyword_scenario ;;
    insert_mark_*) run_insert_scenario ;;
  esac
  e2e_expect_file expected-bookmarks.txt bookmarks.txt "the bookmark list"
  e2e_expect_file expected-keywords.txt keywords.txt "the keyword list"
  echo "PASS: $scenario"
}

OUT=${1:?usage: appenders_e2e.sh <out> <scenario>}
run_scenario "${2:?usage: appenders_e2e.sh <out> <scenario>}"
