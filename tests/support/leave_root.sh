# Sourced by the shell tests. remove_when_left FOLDER: removes the folder once no process of this machine has a
# KNROOT inside it any more: a background process or the task manager outlives its starter by a moment.
remove_when_left() {
    local tries
    for ((tries = 0; tries < 300; ++tries)); do
        grep -qzs "^KNROOT=$1/" /proc/[0-9]*/environ || break
        sleep 0.1
    done
    rm -rf "$1"
}
