#!/usr/bin/env bash
# usage: check_layers.sh <source folder>
# Checks every include between the folders of the library against the order of its layers, which is
# written here and nowhere else: a folder includes only folders of lower rows, and none of its own row but
# itself; a header under a detail/ is its folder's alone. What a lower layer asks of a higher one goes
# through a hook that the lower layer declares. An include is followed however it is written: quoted or in
# angle brackets, from the top of the tree or from the including file's folder, continued over lines, after
# a comment, as include_next or import or with %: for #, in any source file; one inside a comment is none.
# Prints each include against the order with its file and line, one that names no file (a macro), a folder
# with sources that has no place in the order, each circle among the folders in the order that closes it,
# and the number of headers that an installation lays out. Exits 1 on a finding.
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
outside="install=platform/sys,platform/gui"
# Applications built on the library, which include only what an installation lays out.
applications="examples tools"
# Folders outside the library that may include anything, and those that hold no code to check; resources/
# also holds the generated headers that every folder may include.
unchecked="tests bench resources cmake docs"
shared="resources"
extensions="h hh hpp hxx inl ipp tpp c cc cpp cxx"

findings=0
circles=0
sources=$(mktemp)
edges=$(mktemp)
trap 'rm -f "$sources" "$edges"' EXIT

pattern=()
for extension in $extensions; do
    pattern+=(${pattern[@]:+-o} -name "*.$extension")
done
find . -mindepth 1 \( -name '.*' -o -path './build*' \) -prune -o -type f \( "${pattern[@]}" \) -print |
    sed 's|^\./||' | LC_ALL=C sort >"$sources"

# Prints the findings, and writes to $edges each include of one folder of the library or install/ by
# another. Paths are resolved as the compiler would with the top of the tree as include folder.
scan() {
    awk -v rows="$(printf '%s;' "${rows[@]}")" -v outside="$outside" -v applications="$applications" \
        -v unchecked="$unchecked" -v shared="$shared" -v edges="$edges" '
    function folder_of(path, parts) {
        split(path, parts, "/")
        return parts[1] == "platform" && index(path, "/") ? "platform/" parts[2] : parts[1]
    }
    function first_of(path) { return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : "" }
    function folder_path_of(file) { return index(file, "/") ? substr(file, 1, match(file, /\/[^\/]*$/) - 1) : "" }
    # The path with its "." and ".." parts folded away, or "" where it climbs out of the tree.
    function normalized(path, parts, count, kept, depth, index_, result) {
        count = split(path, parts, "/")
        depth = 0
        for (index_ = 1; index_ <= count; index_++) {
            if (parts[index_] == "" || parts[index_] == ".") continue
            if (parts[index_] == "..") {
                if (depth == 0) return ""
                depth--
            } else
                kept[++depth] = parts[index_]
        }
        result = ""
        for (index_ = 1; index_ <= depth; index_++) result = result (index_ > 1 ? "/" : "") kept[index_]
        return result
    }
    function report(text) { print text }
    # The text with its comments taken out as the compiler does, each /* */ for a space; in_comment says
    # whether a comment runs on from the line before. Quoted texts are kept whole, so that "/*" in one
    # opens nothing.
    function uncommented(text, out, at, size, two, quote, end_) {
        if (!in_comment && !index(text, "/*")) return text
        out = ""
        size = length(text)
        at = 1
        while (at <= size) {
            if (in_comment) {
                end_ = index(substr(text, at), "*/")
                if (!end_) return out
                at += end_ + 1
                in_comment = 0
                out = out " "
                continue
            }
            two = substr(text, at, 2)
            if (two == "//") return out
            if (two == "/*") { in_comment = 1; at += 2; continue }
            quote = substr(text, at, 1)
            out = out quote
            at++
            if (quote != "\"" && quote != "\047") continue
            while (at <= size && substr(text, at, 1) != quote) {
                if (substr(text, at, 1) == "\\") { out = out substr(text, at, 1); at++ }
                out = out substr(text, at, 1)
                at++
            }
            if (at <= size) { out = out quote; at++ }
        }
        return out
    }
    function lies_under(path, part) { return index("/" path, "/" part "/") > 0 }
    BEGIN {
        # An include however the compiler takes one: "%:" stands for "#", and include_next and import
        # include too.
        directive = "^[ \t]*(#|%:)[ \t]*(include_next|include|import)"
        count = split(rows, row_texts, ";")
        for (index_ = 1; index_ <= count; index_++) {
            folders = split(row_texts[index_], row, " ")
            for (each = 1; each <= folders; each++) {
                row_of[row[each]] = index_
                top[first_of(row[each] "/")] = 1
            }
        }
        split(outside, pair, "=")
        outside_folder = pair[1]
        allowed = pair[2]
        gsub(",", " ", allowed)
        top[outside_folder] = 1
        count = split(allowed, list, " ")
        for (index_ = 1; index_ <= count; index_++) may_include[list[index_]] = 1
        count = split(applications, list, " ")
        for (index_ = 1; index_ <= count; index_++) { application[list[index_]] = 1; top[list[index_]] = 1 }
        count = split(unchecked, list, " ")
        for (index_ = 1; index_ <= count; index_++) { skipped[list[index_]] = 1; top[list[index_]] = 1 }
    }
    { exists[$0] = 1; file[++files] = $0; if (index($0, "/")) top[first_of($0)] = 1 }
    END { for (each = 1; each <= files; each++) scan_file(file[each]) }
    function scan_file(path, from, text, line, start, joined) {
        from = folder_of(path)
        if (from in skipped) return
        if (!(from in row_of) && from != outside_folder && !(from in application)) {
            if (!(from in unplaced)) report(from "/ has source files but no place in the order")
            unplaced[from] = 1
            return
        }
        line = 0
        joined = ""
        in_comment = 0
        while ((getline text < path) > 0) {
            line++
            if (joined == "") start = line
            if (text ~ /\\$/) { joined = joined substr(text, 1, length(text) - 1); continue }
            joined = uncommented(joined text)
            if (joined ~ (directive "([ \t<\"]|$)")) check(path, from, start, joined)
            joined = ""
        }
        close(path)
    }
    function check(path, from, line, text, kind, closing, written, resolved, candidate, to, where) {
        sub(directive, "", text)
        sub(/^[ \t]*/, "", text)
        kind = substr(text, 1, 1)
        if (kind != "\"" && kind != "<") sub(/[ \t]*(\/[\/*].*)?$/, "", text)
        closing = kind == "<" ? ">" : "\""
        where = path ":" line " includes "
        written = substr(text, 2)
        if ((kind != "\"" && kind != "<") || !index(written, closing))
            return report(where text ", which names no file that the check can follow")
        written = substr(written, 1, index(written, closing) - 1)
        candidate = folder_path_of(path) "/" written
        if (kind == "\"" && (written ~ /^\.\.?\// || (normalized(candidate) in exists)))
            resolved = normalized(candidate)
        else if (first_of(written) in top)
            resolved = normalized(written)
        else if (kind == "<")
            return
        else
            return report(where written ", which names no file that the check can follow")
        if (resolved == "") return report(where written ", which lies outside the tree")
        if (resolved != written) where = where written " (" resolved ")"
        else where = where written
        to = folder_of(resolved)
        if (lies_under(resolved, "detail") && to != from) report(where ": a detail/ header of " to " is that folder'\''s alone")
        if (from in application) {
            if (to != from && (lies_under(resolved, "detail") || lies_under(resolved, "internal")))
                report(where ": an application includes only what is installed")
            return
        }
        if (to == from || to == shared) return
        print from, to >edges
        if (from == outside_folder) {
            if (!(to in may_include)) report(where ": " from " may include only " allowed)
        } else if (!(to in row_of))
            report(where ", which lies outside the library")
        else if (row_of[to] > row_of[from])
            report(where ": " to " lies above " from)
        else if (row_of[to] == row_of[from])
            report(where ": " to " lies beside " from)
    }
    ' "$sources"
}

# Each circle that a depth-first walk of the folders closes, named from the folder where it starts round
# to that folder again.
circles_of() {
    LC_ALL=C sort -u "$edges" | awk '
    { if (!($1 in seen)) { seen[$1] = 1; node[++nodes] = $1 }; next_of[$1, ++out[$1]] = $2 }
    function walk(folder, each, to, index_, circle) {
        state[folder] = 1
        stack[++depth] = folder
        for (each = 1; each <= out[folder]; each++) {
            to = next_of[folder, each]
            if (state[to] == 1) {
                circle = ""
                for (index_ = depth; stack[index_] != to; index_--) circle = " -> " stack[index_] circle
                print "the folders include each other in a circle: " to circle " -> " to
            } else if (!state[to])
                walk(to)
        }
        depth--
        state[folder] = 2
    }
    END { for (each = 1; each <= nodes; each++) if (!state[node[each]]) walk(node[each]) }
    '
}

found=$(scan) || true
[[ -n $found ]] && echo "$found" && findings=$(wc -l <<<"$found")
circle_lines=$(circles_of)
[[ -n $circle_lines ]] && echo "$circle_lines" && circles=$(wc -l <<<"$circle_lines")

installed=0
for row in "${rows[@]}"; do
    for folder in $row; do
        [[ -d $folder ]] || continue
        # A header made at configuration time is installed as well.
        count=$(find "$folder" \( -name '*.h' -o -name '*.h.in' \) -not -path '*/detail/*' -not -path '*/internal/*' |
            wc -l)
        installed=$((installed + count))
    done
done
echo "$findings findings against the order, $circles circles; $installed installed headers"
((findings == 0 && circles == 0))
