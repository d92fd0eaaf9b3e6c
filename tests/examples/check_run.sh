#!/usr/bin/env bash
# usage: check_run.sh <source> <build folder>
# "./dev run" without a display, twice on an empty root, as a newcomer tries it first.
set -euo pipefail
work=$(mktemp -d)
export KNROOT=$work/root TMPDIR=$work/tmp KN_BUILD_FOLDER=$2
source "$(dirname "$0")/../support/leave_root.sh"
trap 'export -n KNROOT; remove_when_left "$work"' EXIT
mkdir "$TMPDIR"
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR KNFOLDERS

printouts=$KNROOT/drives/c/Printouts
for run in first second; do
    said=$("$1/dev" run 2>"$work/errors") || { echo "the $run run failed: $(cat "$work/errors")"; exit 1; }
    [[ $said == "./dev run: the customer list was printed by a background task to $printouts/"*.pdf ]] ||
        { echo "the $run run said: $said"; exit 1; }
    test -s "${said##* to }"
    if [[ -s $work/errors ]]; then echo "the $run run complained: $(cat "$work/errors")"; exit 1; fi
    test -z "$(ls -A "$TMPDIR")" || { echo "left in the temporary folder: $(ls -A "$TMPDIR")"; exit 1; }
done
test "$(find "$printouts" -name '*.pdf' | wc -l)" = 2
# A list that cannot be handed over fails, and says so after the reason.
printf 'not a data file' >"$KNROOT/drives/c/Acme/STANDARD.EXC"
if "$1/dev" run >/dev/null 2>"$work/errors"; then echo "a list that was not handed over succeeded"; exit 1; fi
[[ $(tail -n 1 "$work/errors") == "./dev run: the customer list was not handed over to a background task" ]] ||
    { echo "the failed run said: $(cat "$work/errors")"; exit 1; }
# Once they are over, the programs leave no mutex behind.
export -n KNROOT
await_left "$work"
left=$(ls -A "$KNROOT/run/mutexes")
[[ -z $left ]] || { echo "left in the mutex folder: $left"; exit 1; }
