#!/bin/sh
# Unix symbolic links made on the host for the installer's places (Wine cannot make one
# itself): a stale run folder holding a link to a file, to a folder and a dangling one, and a
# settings folder whose SettaggiLUD.ini is a link. The Windows test moves these real folders
# into place (a rename moves the links, never their targets) and back.
#   host_links_e2e.sh make DIR    fresh links
#   host_links_e2e.sh check DIR   nothing the links lead to deleted or written
set -eu
dir=$2
out="$dir/outside"

case "$1" in
make)
    rm -rf "$dir"
    mkdir -p "$out/folder" "$dir/stale" "$dir/regset"
    echo keep >"$out/keep.txt"
    echo inner >"$out/folder/inner.txt"
    echo "[the user's]" >"$out/SettaggiLUD.ini"
    echo archive >"$dir/stale/brvdll.zip"
    ln -s "$out/keep.txt" "$dir/stale/file-link"
    ln -s "$out/folder" "$dir/stale/folder-link"
    ln -s "$out/nowhere" "$dir/stale/dangling"
    ln -s "$out/SettaggiLUD.ini" "$dir/regset/SettaggiLUD.ini"
    ;;
check)
    fail=0
    say() { echo "host links: $*" >&2; fail=1; }
    [ "$(cat "$out/keep.txt" 2>/dev/null)" = keep ] || say "outside/keep.txt was deleted or changed"
    [ "$(cat "$out/folder/inner.txt" 2>/dev/null)" = inner ] || say "outside/folder/inner.txt was deleted or changed"
    [ "$(cat "$out/SettaggiLUD.ini" 2>/dev/null)" = "[the user's]" ] || say "outside/SettaggiLUD.ini was deleted or changed"
    [ "$(ls -A "$out" | tr '\n' ' ')" = "SettaggiLUD.ini folder keep.txt " ] || say "outside holds $(ls -A "$out")"
    # What Wine 8 lets a Windows program remove is gone; a link to a folder and a dangling
    # link stay in the stale folder, which the test moved back here.
    if [ -e "$dir/stale-after" ]; then
        left=$(ls -A "$dir/stale-after" | tr '\n' ' ')
        [ "$left" = "dangling folder-link " ] || say "the stale run folder still holds $left"
    fi
    exit $fail
    ;;
esac
