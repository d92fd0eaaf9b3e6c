# Sourced by the shell tests. A background process or the task manager outlives its starter by a moment.
# await_left FOLDER: waits until no process of this machine has a KNROOT inside the folder any more.
await_left() {
    local tries
    for ((tries = 0; tries < 300; ++tries)); do
        grep -qzs "^KNROOT=$1/" /proc/[0-9]*/environ || break
        sleep 0.1
    done
}
# remove_when_left FOLDER: removes the folder once that is so.
remove_when_left() {
    await_left "$1"
    rm -rf "$1"
}
