// What the macro layer holds. There is one for the process.
#pragma once

#include "appframe/macros.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

#include <array>
#include <string>
#include <vector>

namespace kn::macros {

// The current step's data. The counts and lengths in its record follow these lists.
struct StepData {
    std::vector<xm_file_def> files;
    std::vector<xr_range_def> ranges;
    std::vector<xc_cond_def> conditions;
    std::vector<xm_print_def> printers;
    Bytes options;
    std::string description;
};

struct State {
    knApplication::MacroStatusType status = knApplication::NoMacro;
    xm_header_def header{};
    xm_step_def step{};
    StepData data;

    // By position among the file entries, from 0: the number each was recorded under, and whether a
    // replay has had it.
    std::array<short, kMaxFiles> fileNumbers{};
    std::array<bool, kMaxFiles> handedOut{};
    int currentFile = 0; // from 1; 0 is none
    size_t rangeCursor = 0;
    size_t conditionCursor = 0;
    short firstPrinterIndex = 0;
    // The next option or description line that the task records replaces all the old ones.
    bool replaceOptions = false;
    bool replaceDescription = false;

    // The step records of the macro in use.
    std::vector<xm_step_def> steps;
    bool someStepNeedsChange = false;
    std::string macroName; // empty: untitled

    unsigned short stepTaskId = 0;
    bool backgroundStepOpen = false;

    // The copy of a macro that this process plays, while nobody else will delete it.
    std::string copyInPlay;
};

State& CurrentState();

// Lets go of every open macro file without looking at how the close went: for the end of the process.
void DropOpenFiles();
// The name in the same folder under which a macro is written before it takes the place of the one given.
std::string BesideName(std::string_view path);
// Copies a macro file to a name that is free, for those whom its steps concern: steps may hold the passwords
// of data files. A failure leaves nothing under the new name.
bool CopyMacroFile(const std::string& from, const std::string& to, Audience audience);
// A step of a macro file with its data, leaving the current step alone. A damaged one is fatal.
void ReadStepAt(short file, int32_t offset, xm_step_def& step, StepData& data);
// Writes the lists' counts and lengths into the current step record.
void SyncCounts();
// The version and no steps.
xm_header_def NewHeader();
// Clears what a newly started step must not inherit from the one before.
void StartStep();
// Whether the task, or a task id of 0, records its answers into the current step while the macro status
// alone would not let it.
bool MayRunInBackground(short task);

} // namespace kn::macros
