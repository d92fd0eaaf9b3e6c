// Phase 12: every header record of the opened file read as stored and each of its fields validated.
#pragma once

#include "filecheck/check_run.h"

class knHeaderCkRbld {
public:
    knHeaderCkRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);

    // False stops the run.
    bool Check();
    int CheckAll();
    // `index` counts from 0.
    int CheckHeader(short index, bool& sound, bool report);
    int Report(short header, short field, short& count, const xio_fld_def* definition, x_value_def* value);
    // A status, also for a read that fails; a header that is missing or of another size clears `sound` and
    // leaves its kind in the event.
    short LoadHeader(short index, short size, bool& sound);
    void FreeHeader(short index);
    // Phase 23 of a fix: the headers of the new file filled by field name (filecheck/header_rebuild.cpp).
    bool Rebuild(knCkRbldFile& newFile);
    int RebuildAll();
    int RebuildHeader(short index);
    // Kind 44: the new file keeps its default for the field.
    int ReportReplaced(short field, const xio_fld_def& definition, x_value_def& value);

    knCkRbldEvent& Event() { return event_; }

private:
    // A field of the old header whose value the new one could not hold: it had no field for it, or `cut` it.
    struct Loss {
        std::string field;
        bool cut;
    };

    int RebuildFields(short index);
    int ReportLosses(short header, const std::vector<Loss>& losses);

    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    knCkRbldFile& file_;
    knCkRbldFile* newFile_ = nullptr;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};
