// The key update's engine, for the print function, the tests and the benchmark: it reports on the sink and
// shows its progress window unless the process runs without a display.
#pragma once

#include "filecheck/report.h"
#include "filecheck/upgrade.h"

#include <cstdint>
#include <string>
#include <vector>

// One change for one file, or for one file-code name of a type.
struct knKeyChange {
    short* file = nullptr; // null for a change by type
    char type[4] = {};
    short fileCodeIndex = 0;
    short recordType = 0;
    short key = 0;
    uint8_t activate = 0;
    size_t order = 0; // the place of the caller's change in the request, which sorting loses
};

namespace kn::check {

class KeyUpdate {
public:
    // The hub's window is hidden while a progress window is shown; 0 for none. Without `window` the run
    // shows none, as in the background.
    KeyUpdate(const knCkRbldSink& sink, short hubWindow, bool window = true);

    // 0, or the first failure: 3 a change without a catalogue entry or a file, 5 no room, 7 in use, 13
    // cancelled, 1 a work-file failure, or the data layer's status.
    short Run(std::vector<xio_key_chg_def>& changes);

private:
    void Line(const std::string& text) const;
    static void RecordActivation(const xio_key_chg_def& change);
    short Split(const std::vector<xio_key_chg_def>& changes, std::vector<knKeyChange>& byFile,
                std::vector<knKeyChange>& byType);
    short OpenFiles(std::vector<knKeyChange>& changes);
    short Types(std::vector<knKeyChange>& changes);
    short TypeGroup(std::vector<knKeyChange>& group, bool mayBeNamed, const std::string& folder);
    short UpdateFile(std::vector<knKeyChange>& changes, bool reopen);
    static void Filter(std::vector<knKeyChange>& changes, bool reopen);
    short LockFile(short& number, const std::string& path, const std::string& password);
    short Rebuild(const std::vector<knKeyChange>& changes, const std::string& path,
                  const std::string& password);
    short CopyFile(const std::string& path, std::string& workPath);
    short Change(const std::vector<knKeyChange>& changes, const knKeyChange& change, short data, short work,
                 int32_t& counter);
    short Empty(short work, short recordType, short data, int32_t& counter);
    short SwitchKeys(const std::vector<knKeyChange>& changes, short recordType, short work);
    short Refill(short data, short work, short recordType);

    knCkRbldSink sink_;
    short hubWindow_;
    bool showWindow_;
    short held_ = 0;   // the data file, ours exclusively from the caller's close to the swap
    short window_ = 0; // the progress window
};

} // namespace kn::check
