#!/usr/bin/env bash
# usage: check_layers.sh <source folder>
# Checks every include between the folders of the library against the order of its layers, which is
# written here and nowhere else: a folder includes only folders of lower rows, and none of its own row but
# itself. What a lower layer asks of a higher one goes through a hook that the lower layer declares. Prints
# each include against the order with its file and line, any circle among the folders, and the number of
# headers that an installation lays out. Exits 1 on a finding.
set -euo pipefail
cd "$1"

# The rows, from the bottom. Folders in one row lie side by side and include nothing of each other.
rows=(
    "platform/sys"
    "platform/gui"
    "base recmgr"
    "datafile"
    "screen"
    "appframe"
    "folders"
    "dialogs"
    "formula"
    "select"
    "print"
    "recmaint"
    "filecheck"
    "composition"
)
# Folders outside the library, and the only row that each of them may include.
declare -A outside=([install]="platform/sys platform/gui")
# Generated headers that every folder may include.
shared="resources"

declare -A row_of=()
for index in "${!rows[@]}"; do
    for folder in ${rows[$index]}; do
        row_of[$folder]=$index
    done
done

# The folder of a path: the first part of it, or the first two under platform/.
folder_of() {
    local path=$1
    case $path in
    platform/*)
        path=${path#platform/}
        echo "platform/${path%%/*}"
        ;;
    *) echo "${path%%/*}" ;;
    esac
}

findings=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

check() {
    local from=$1 file=$2 line=$3 included=$4 to
    to=$(folder_of "$included")
    [[ $to == "$from" || $to == "$shared" ]] && return 0
    echo "$from $to" >>"$edges"
    if [[ -n ${outside[$from]:-} ]]; then
        [[ " ${outside[$from]} " == *" $to "* ]] && return 0
        echo "$file:$line includes $included: $from may include only ${outside[$from]}"
    elif [[ -z ${row_of[$to]:-} ]]; then
        echo "$file:$line includes $included, which lies outside the library"
    elif ((row_of[$to] > row_of[$from])); then
        echo "$file:$line includes $included: $to lies above $from"
    elif ((row_of[$to] == row_of[$from])); then
        echo "$file:$line includes $included: $to lies beside $from"
    else
        return 0
    fi
    findings=$((findings + 1))
}

for from in "${!row_of[@]}" "${!outside[@]}"; do
    [[ -d $from ]] || continue
    while IFS=: read -r file line text; do
        included=${text#*\"}
        check "$from" "$file" "$line" "${included%%\"*}"
    done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "$from")
done

# An include against the order always closes a circle or runs up, so this speaks only where it does.
circles=0
if ! sort -u "$edges" | tsort >/dev/null 2>&1; then
    echo "the folders include each other in a circle:"
    sort -u "$edges" | tsort 2>&1 >/dev/null | sed -n 's/^tsort: \([a-z/]*\)$/    \1/p' | sort -u || true
    circles=1
fi

installed=0
for folder in "${!row_of[@]}"; do
    [[ -d $folder ]] || continue
    count=$(find "$folder" -name '*.h' -not -path '*/detail/*' -not -path '*/internal/*' | wc -l)
    installed=$((installed + count))
done
echo "$findings includes against the order, $circles circle; $installed installed headers"
((findings == 0 && circles == 0))
