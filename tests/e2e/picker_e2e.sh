#!/bin/bash
# End to end: the real picker beside a stand-in host window on a private X display,
# typed at with real key events as a user would. Each scenario below sets up the two
# lists, the keys to type and what must come out: the path the host program was
# started with (or none), and the bytes of both list files after the picker ended.
# Usage: picker_e2e.sh <folder of the built programs> <scenario>
#
# A scenario function sets:
#   STEPS              key steps for e2e_keys ("type:TEXT", "key:NAMES")
#   EXPECT_HOST        the path the host must receive; empty: it must not be started
#   SETTINGS           section.key=value settings beyond e2e_write_settings' own
#   WHILE_OPEN         a function run while the picker is open, before the keys
#   and may write expected-bookmarks.txt / expected-keywords.txt; without them both
#   lists must come back byte for byte as they were.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"

# One bookmark list for the keyboard scenarios. Names and paths differ on purpose:
# "memo" is one display name but two paths, "archive" and "docs" are in paths only.
standard_bookmarks() {
  e2e_lines bookmarks.txt \
    'C:\Docs\memo.txt' \
    'C:\Docs\report.txt' \
    'D:\Archive\report-old.txt' \
    'D:\Music\song.mp3' \
    'C:\Memo\list.txt'
}

standard_keywords() {
  e2e_lines keywords.txt 'txt' 'old' 'mp3'
}

# --- narrowing and choosing ---------------------------------------------------------

scenario_enter_at_start_takes_first_row() {
  standard_bookmarks
  STEPS=(key:Return)
  EXPECT_HOST='C:\Docs\memo.txt'
}

scenario_name_box_narrows_by_display_name() {
  standard_bookmarks
  STEPS=(type:song key:Return)
  EXPECT_HOST='D:\Music\song.mp3'
}

scenario_name_box_tokens_must_all_match() {
  standard_bookmarks
  STEPS=('type:rep*old' key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

# "archive" is in no display name: typed into the name box it would leave the list
# empty, and Enter on an empty list starts nothing.
scenario_tab_moves_to_path_box() {
  standard_bookmarks
  STEPS=(key:Tab type:archive key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

scenario_name_and_path_boxes_narrow_together() {
  standard_bookmarks
  STEPS=(type:report key:Tab type:docs key:Return)
  EXPECT_HOST='C:\Docs\report.txt'
}

# In the path box "memo" leaves two rows, in the name box one: Down tells them apart.
scenario_second_tab_returns_to_name_box() {
  standard_bookmarks
  STEPS=(key:Tab key:Tab type:memo key:Down key:Return)
  EXPECT_HOST='C:\Docs\memo.txt'
}

scenario_shift_tab_in_path_box_stays() {
  standard_bookmarks
  STEPS=(key:Tab key:shift+Tab type:memo key:Down key:Return)
  EXPECT_HOST='C:\Memo\list.txt'
}

# Tab refills the narrowed list with full paths and keeps the selected index.
scenario_tab_keeps_selected_row() {
  standard_bookmarks
  STEPS=(type:report key:Down key:Tab key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

scenario_down_down_up_picks_second_row() {
  standard_bookmarks
  STEPS=(key:Down key:Down key:Up key:Return)
  EXPECT_HOST='C:\Docs\report.txt'
}

scenario_up_and_down_stop_at_the_ends() {
  standard_bookmarks
  STEPS=(key:Up "key:Down Down Down Down Down Down Down" key:Return)
  EXPECT_HOST='C:\Memo\list.txt'
}

scenario_down_in_narrowed_list_maps_to_table_row() {
  standard_bookmarks
  STEPS=(type:report key:Down key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

scenario_enter_on_empty_result_starts_nothing() {
  standard_bookmarks
  STEPS=(type:nomatch key:Return)
  EXPECT_HOST=
}

scenario_edit_select_starts_in_path_box() {
  standard_bookmarks
  SETTINGS=(operation.editSelect=1)
  STEPS=(type:archive key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

# With matchNum 3 a two-letter search filters nothing: Down walks the whole list.
# Filtered by "so", the song would be the only row.
scenario_search_shorter_than_match_num_is_ignored() {
  standard_bookmarks
  SETTINGS=(operation.matchNum=3)
  STEPS=(type:so key:Down key:Return)
  EXPECT_HOST='C:\Docs\report.txt'
}

# 検索結果.txt in Shift_JIS, reached by romaji through Migemo.
scenario_migemo_romaji_finds_japanese_name() {
  local japanese
  japanese=$(printf '\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt')
  e2e_lines bookmarks.txt 'C:\Docs\memo.txt' "C:\\Docs\\$japanese" 'D:\Music\song.mp3'
  STEPS=(type:kensaku key:Return)
  EXPECT_HOST="C:\\Docs\\$japanese"
}

# --- deleting -------------------------------------------------------------------------

scenario_delete_then_escape_drops_that_row() {
  standard_bookmarks
  STEPS=(key:Down key:Delete key:Escape)
  EXPECT_HOST=
  e2e_lines expected-bookmarks.txt \
    'C:\Docs\memo.txt' 'D:\Archive\report-old.txt' 'D:\Music\song.mp3' 'C:\Memo\list.txt'
}

scenario_delete_in_narrowed_list_drops_shown_row() {
  standard_bookmarks
  STEPS=(type:report key:Down key:Delete key:Escape)
  EXPECT_HOST=
  e2e_lines expected-bookmarks.txt \
    'C:\Docs\memo.txt' 'C:\Docs\report.txt' 'D:\Music\song.mp3' 'C:\Memo\list.txt'
}

# Delete typed in the box removes the bookmark, not a character: Enter then takes
# the next row of the same search.
scenario_delete_keeps_search_text() {
  standard_bookmarks
  STEPS=(type:report key:Delete key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
  e2e_lines expected-bookmarks.txt \
    'C:\Docs\memo.txt' 'D:\Archive\report-old.txt' 'D:\Music\song.mp3' 'C:\Memo\list.txt'
}

append_bookmark_with_insert_mark() {
  e2e_start ZelvoInsertMark.exe 'C:\New\added.txt'
  e2e_wait_exit "$E2E_PID" 0 "ZelvoInsertMark"
}

# A bookmark appended while the picker is open survives its write-back, after the
# picker's own rows.
scenario_bookmark_appended_while_open_is_kept() {
  standard_bookmarks
  WHILE_OPEN=append_bookmark_with_insert_mark
  STEPS=(key:Down key:Delete key:Escape)
  EXPECT_HOST=
  e2e_lines expected-bookmarks.txt \
    'C:\Docs\memo.txt' 'D:\Archive\report-old.txt' 'D:\Music\song.mp3' 'C:\Memo\list.txt' \
    'C:\New\added.txt'
}

scenario_lf_list_comes_back_with_crlf() {
  printf 'C:\\Docs\\memo.txt\nD:\\Music\\song.mp3' >bookmarks.txt
  STEPS=(key:Escape)
  EXPECT_HOST=
  e2e_lines expected-bookmarks.txt 'C:\Docs\memo.txt' 'D:\Music\song.mp3'
}

# --- keyword popup --------------------------------------------------------------------

# Without the popup's narrowing, Enter would insert "txt" and pick report.txt.
scenario_keyword_narrowed_and_inserted() {
  standard_bookmarks
  standard_keywords
  STEPS=('type:rep>' type:ol key:Return key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

# ">" alone becomes the keyword alone: "mp3" narrows to the song.
scenario_keyword_chosen_with_down() {
  standard_bookmarks
  standard_keywords
  STEPS=('type:>' "key:Down Down" key:Return key:Return)
  EXPECT_HOST='D:\Music\song.mp3'
}

# Escape takes the ">" back out and the caret stays at the end of the search.
scenario_keyword_escape_restores_search() {
  standard_bookmarks
  standard_keywords
  STEPS=('type:rep>' key:Escape 'type:*old' key:Return)
  EXPECT_HOST='D:\Archive\report-old.txt'
}

scenario_keyword_delete_drops_that_keyword() {
  standard_bookmarks
  standard_keywords
  STEPS=('type:>' key:Down key:Delete key:Escape key:Escape)
  EXPECT_HOST=
  e2e_lines expected-keywords.txt 'txt' 'mp3'
}

# "t" leaves "txt" and "tmp": Delete on the second shown row drops "tmp", not "old".
scenario_keyword_delete_in_narrowed_popup() {
  standard_bookmarks
  e2e_lines keywords.txt 'txt' 'old' 'tmp' 'mp3'
  STEPS=('type:>' type:t key:Down key:Delete key:Escape key:Escape)
  EXPECT_HOST=
  e2e_lines expected-keywords.txt 'txt' 'old' 'mp3'
}

# --- folder popup ---------------------------------------------------------------------

# A real folder with entries, bookmarked by its Windows path.
folder_bookmarks() {
  mkdir -p "$E2E_WORK/Projects/beta"
  : >"$E2E_WORK/Projects/alpha.txt"
  : >"$E2E_WORK/Projects/gamma.doc"
  FOLDER=$(e2e_win "$E2E_WORK/Projects")
  e2e_lines bookmarks.txt 'C:\Docs\memo.txt' "$FOLDER" 'D:\Music\song.mp3'
}

scenario_folder_entry_handed_to_host() {
  folder_bookmarks
  STEPS=('type:proj<' type:gam key:Return)
  EXPECT_HOST="$FOLDER\\gamma.doc"
}

# With Migemo off a token is the typed regular expression as it stands (Migemo
# would quote its metacharacters).
scenario_folder_parent_entry_listed() {
  folder_bookmarks
  SETTINGS=(migemo_setting.migemoOn=0)
  STEPS=('type:proj<' 'type:^\.\.$' key:Return)
  EXPECT_HOST="$FOLDER\\.."
}

scenario_folder_escape_takes_marker_out() {
  folder_bookmarks
  STEPS=('type:proj<' key:Escape key:Return)
  EXPECT_HOST="$FOLDER"
}

# On a file bookmark "<" opens nothing and is taken back out at once.
scenario_folder_marker_on_file_is_dropped() {
  folder_bookmarks
  STEPS=('type:song<' key:Return)
  EXPECT_HOST='D:\Music\song.mp3'
}

# --------------------------------------------------------------------------------------

run_scenario() {
  local scenario=$1
  declare -F "scenario_$scenario" >/dev/null || e2e_fail "no scenario '$scenario'"
  e2e_init "$OUT"
  : >keywords.txt
  STEPS=()
  EXPECT_HOST=
  SETTINGS=()
  WHILE_OPEN=
  "scenario_$scenario"
  [ -e expected-bookmarks.txt ] || cp bookmarks.txt expected-bookmarks.txt
  [ -e expected-keywords.txt ] || cp keywords.txt expected-keywords.txt
  e2e_write_settings "${SETTINGS[@]}"

  e2e_start_host
  e2e_start ZelvoBookMark.exe
  local picker=$E2E_PID window
  window=$(e2e_find_window zelvobookmark.exe) || e2e_fail "the picker's window did not appear"
  # Centred on the host's centre (500,400) with the default size 300 x 150.
  e2e_expect_window_at "$window" $((E2E_HOST_CENTRE_X - 150)) $((E2E_HOST_CENTRE_Y - 75)) 300 150 \
    "the picker"
  [ -n "$WHILE_OPEN" ] && "$WHILE_OPEN"
  e2e_focus "$window"
  e2e_keys "${STEPS[@]}"

  e2e_wait_exit "$picker" 0 "the picker"
  if [ -n "$EXPECT_HOST" ]; then
    e2e_expect_host_received "$EXPECT_HOST"
  else
    e2e_expect_host_not_started
  fi
  e2e_expect_file expected-bookmarks.txt bookmarks.txt "the bookmark list"
  e2e_expect_file expected-keywords.txt keywords.txt "the keyword list"
  echo "PASS: $scenario"
}

OUT=${1:?usage: picker_e2e.sh <out> <scenario>}
run_scenario "${2:?usage: picker_e2e.sh <out> <scenario>}"
