#!/bin/sh
# Makes folders that exist as folders but whose entries cannot be read:
#   no-read           mode 000: unreadable for anyone but root, whom modes do not
#                     stop (for root it holds a file, which then shows in its listing);
#   process-mappings  a symlink to /proc/1/map_files, which the kernel refuses to
#                     list to a process that may not inspect process 1 (root in a
#                     container included).
# The tests use the first one that Wine really cannot list, and skip otherwise.
set -e
root=$1
mkdir -p "$root"
[ -d "$root/no-read" ] && chmod 700 "$root/no-read"
mkdir -p "$root/no-read"
# Root reads it anyway; the file inside shows that it was read. Others get it
# empty, so that they can still delete the build tree.
[ "$(id -u)" = 0 ] && : > "$root/no-read/inside.txt"
chmod 000 "$root/no-read"
ln -sfn /proc/1/map_files "$root/process-mappings"
