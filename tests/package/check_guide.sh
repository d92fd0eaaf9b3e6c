#!/usr/bin/env bash
# usage: check_guide.sh <build folder> <guide>
# Follows the guide as a newcomer would, in an empty home: runs its first shell block in the library's folder,
# writes the blocks of each file into the application's folder, runs the other shell blocks in one
# shell, and compares what they print and the list that comes out with the guide's "prints" and "list" blocks.
# Then it prints a list chosen by a condition, opens the frame on a display, and springs the guide's traps:
# a dictionary and a screen file of another version, and a list that prints nothing.
set -euo pipefail
work=$(mktemp -d)
export HOME=$work TMPDIR=$work/tmp
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR KNROOT KNFOLDERS
source "$(dirname "$0")/../support/leave_root.sh"
trap 'remove_when_left "$work"' EXIT
mkdir "$TMPDIR" "$work/blocks" "$work/files" "$work/library"
ln -s "$(realpath "$1")" "$work/library/build"

# A block under a line that names a file, as **`setup.cpp`**, joins that file; the n-th of the others is
# blocks/n.<its word>.
awk -v blocks="$work/blocks" -v files="$work/files" '
    /^```/ && !inside {
        inside = 1; word = $2 != "" ? $2 : substr($1, 4)
        out = named != "" ? files "/" named : sprintf("%s/%03d.%s", blocks, ++n, word)
        printf "" >> out; next
    }
    /^```/ { inside = 0; close(out); named = ""; next }
    inside { print >> out; next }
    { named = match($0, /^\*\*`[^`]+`\*\*$/) ? substr($0, 4, length($0) - 6) : "" }
' "$2"

# The file check and its fix stop at a file of a data version below 4 ("pre-4.x files"): a guide whose files
# carry one leaves its users no fix after a crash.
version=$(awk '$1 == "dictionary" { print $4; exit }' "$work/files/suppliers.dict")
((${version%%.*} >= 4)) || { echo "the file check refuses the guide's files, of version $version"; exit 1; }

first=1
for block in "$work"/blocks/*; do
    case $block in
    *.sh)
        if ((first)); then
            (cd "$work/library" && bash -euo pipefail "$block" >/dev/null)
            cp -r "$work/files/." "$HOME/suppliers/"
            first=0
        else
            printf '{\n%s\n} >%s\n' "$(cat "$block")" "${block%.sh}.printed" >>"$work/session.sh"
        fi
        ;;
    *.prints) expected+=("$block") ;;
    *.list) list=$block ;;
    esac
done
(cd "$HOME" && bash -euo pipefail "$work/session.sh")
for block in "${expected[@]}"; do
    printed=$(printf '%03d' $((10#$(basename "$block" .prints) - 1)))
    diff -u "$block" "$work/blocks/$printed.printed"
done

# The list is printed by a background process, which writes the PDF whole once it has its end.
for ((tries = 0; tries < 300; ++tries)); do
    pdf=$(find "$HOME" -path '*/Printouts/*.pdf' | head -n 1)
    [[ -n $pdf ]] && tail -c 64 "$pdf" | grep -q '%%EOF' && break
    pdf=
    sleep 0.1
done
test -n "$pdf" || { echo "the list was not printed"; exit 1; }
squeeze() { tr -s ' ' | sed 's/^ //; s/ $//'; }
pdftotext -layout "$pdf" - | squeeze >"$work/list"
while IFS= read -r line; do
    grep -qxF "$line" "$work/list" || { echo "the list has no line \"$line\":"; cat "$work/list"; exit 1; }
done < <(squeeze <"$list")

# A condition given on the command line chooses the suppliers of the unattended list.
export KNROOT=$HOME/suppliers-root KNFOLDERS='C:\Supplies'
(cd "$HOME/suppliers" && build/suppliers list York >/dev/null)
for ((tries = 0; tries < 300; ++tries)); do
    chosen=$(find "$HOME" -path '*/Printouts/*.pdf' ! -samefile "$pdf" | head -n 1)
    [[ -n $chosen ]] && tail -c 64 "$chosen" | grep -q '%%EOF' && break
    chosen=
    sleep 0.1
done
test -n "$chosen" || { echo "the list of York was not printed"; exit 1; }
pdftotext -layout "$chosen" - | squeeze >"$work/chosen"
grep -q '^BA2 Baker York' "$work/chosen" && ! grep -q '^AB1\|^CA3' "$work/chosen" ||
    { echo "the list of York holds:"; cat "$work/chosen"; exit 1; }

# A supplier added again is refused as a duplicate, in the words of the maintenance window.
if (cd "$HOME/suppliers" && build/suppliers add AB1 Again Leeds 0 2>"$work/duplicate"); then
    echo "a duplicate supplier was added"; exit 1
fi
grep -qxF "[Suppliers] Duplicate supplier code." "$work/duplicate" ||
    { echo "the duplicate said: $(cat "$work/duplicate")"; exit 1; }

# A company moved away between runs is not made again by the set-up: an empty one in its place would be taken
# for the books that were there.
company=$HOME/suppliers-root/drives/c/Supplies
mv "$company" "$company.old"
(cd "$HOME/suppliers" && KNROOT=$HOME/suppliers-root build/suppliers-setup >/dev/null)
test ! -e "$company" || { echo "the set-up made a moved company again"; exit 1; }
# Nor when the folder list is there but cannot be read.
listed="$HOME/suppliers-root/drives/c/Program Files/Wendmarrow/misc/kn.dir"
mv "$listed" "$listed.old" && mkdir "$listed"
if (cd "$HOME/suppliers" && KNROOT=$HOME/suppliers-root build/suppliers-setup >/dev/null 2>&1); then
    echo "the set-up went on without the folder list"; exit 1
fi
test ! -e "$company" || { echo "the set-up made a moved company where the folder list was unreadable"; exit 1; }
rmdir "$listed" && mv "$listed.old" "$listed"
mv "$company.old" "$company"

# A set-up cut short, here where the supplier file could not be made, is finished by the next.
mkdir -p "$HOME/cut-root/drives/c/Supplies/STANDARD.SUP"
if (cd "$HOME/suppliers" && KNROOT=$HOME/cut-root build/suppliers-setup >/dev/null 2>&1); then
    echo "the set-up made no supplier file and did not say so"; exit 1
fi
rmdir "$HOME/cut-root/drives/c/Supplies/STANDARD.SUP"
(cd "$HOME/suppliers" && KNROOT=$HOME/cut-root build/suppliers-setup >/dev/null)
test -f "$HOME/cut-root/drives/c/Supplies/STANDARD.SUP" -a -f "$HOME/cut-root/drives/c/Supplies/kn.ctl" ||
    { echo "the set-up after one cut short left the company without its supplier file"; exit 1; }

# On a display the frame starts the task manager, which the package installs where the frame looks for it.
# The frame is closed as a user would, and the task manager ends with the last application.
export KNROOT=$HOME/suppliers-root KNFOLDERS='C:\Supplies'
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for ((tries = 0; tries < 300; ++tries)); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
# A window mapped while the window manager starts is never shown.
openbox --sm-disable --startup "touch $work/managing" 2>/dev/null &
manager=$!
for ((tries = 0; tries < 300; ++tries)); do [[ -e $work/managing ]] && break; sleep 0.1; done
trap 'kill $manager $server 2>/dev/null; remove_when_left "$work"' EXIT
(cd "$HOME/suppliers" && build/suppliers 2>"$work/frame") &
frame=$!
task_manager_runs() {
    local process
    for process in /proc/[0-9]*; do
        [[ $(cat "$process/comm" 2>/dev/null) == durozov ]] && grep -qzs "^KNROOT=$KNROOT\$" "$process/environ" &&
            return 0
    done
    return 1
}
for ((tries = 0; tries < 300; ++tries)); do
    window=$(xdotool search --onlyvisible --name '^Suppliers' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && task_manager_runs && break
    sleep 0.1
done
test -n "$window" || { echo "the frame did not open: $(cat "$work/frame")"; exit 1; }
task_manager_runs || { echo "the task manager did not start: $(cat "$work/frame")"; exit 1; }
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait $frame || { echo "the frame ended with $?: $(cat "$work/frame")"; exit 1; }
for ((tries = 0; tries < 300; ++tries)); do task_manager_runs || break; sleep 0.1; done
! task_manager_runs || { echo "the task manager outlived the frame"; exit 1; }
unset DISPLAY

# The first trap as the guide tells it: a dictionary newer than the application is refused when its file opens.
refusal='Incompatible data file.'
grep -qF "shows as \"$refusal\"" "$2"
cd "$HOME/suppliers"
sed -i 's/^dictionary SU P 5.0.0/dictionary SU P 5.1.0/' suppliers.dict
cmake --build build >/dev/null
export KNROOT=$work/newer KNFOLDERS='C:\Supplies'
build/suppliers-setup >/dev/null
if build/suppliers add CA3 Cole Hull 0 2>"$work/refused"; then echo "a newer file was opened"; exit 1; fi
grep -qxF "[Suppliers] $refusal" "$work/refused" || { echo "the refusal said: $(cat "$work/refused")"; exit 1; }
# A list that prints nothing fails, and says why.
if build/suppliers list >/dev/null 2>"$work/unprinted"; then echo "a list that printed nothing succeeded"; exit 1; fi
grep -qxF "suppliers: the list was not printed" "$work/unprinted" ||
    { echo "the failed list said: $(cat "$work/unprinted")"; exit 1; }

# A screen file of another version stops the start, on the command line too.
sed -i 's/^dictionary SU P 5.1.0/dictionary SU P 5.0.0/; ' suppliers.dict
sed -i 's/^version "5.0.0"/version "5.1.0"/' suppliers.panels
cmake --build build >/dev/null
export KNROOT=$work/screens
build/suppliers-setup >/dev/null
if build/suppliers find AB1 2>"$work/aborted"; then echo "a screen file of another version was used"; exit 1; fi
grep -qF "A screen file does not belong to this version of the application." "$work/aborted" ||
    { echo "the start said: $(cat "$work/aborted")"; exit 1; }

# A catalogue line changed after the first build reaches the medium at the next build, as the dictionary does:
# a medium that kept the old one would install it, and the new key format would not be in force.
echo ' 42 SU city code       A   12  4   U' >>SU.fld
cmake --build build >/dev/null
cmp -s SU.fld build/medium/wininst/SU.fld || { echo "the build kept the old catalogue lines in the medium"; exit 1; }
