// Phases 13 to 15 on the opened file: every record of every record type, every entry of every alternate
// key, and every note and list of file links, each read directly in the record manager.
#pragma once

#include "filecheck/check_run.h"

#include <functional>
#include <string>
#include <vector>

struct knio_file_block;
struct knio_rec_entry;

namespace kn::check {

// The parent of a user-defined record type: the nearest type below it, else the nearest from the last type
// down, that is not user-defined and whose key fields have the same sectioned formats and parts. 0 for a type
// that is not user-defined or when no type qualifies.
short UserDefinedParent(const knio_file_block& block, short type, const knio_rec_entry& entry);

// A search of the record manager that found nothing answers kNotFound; one that could not look, a failure of
// its own, which tells nothing of the entry looked for.
bool ReadFailed(int result);

} // namespace kn::check

class knRecordCkRbld {
public:
    knRecordCkRbld(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
                   knCkRbldFile& file);

    // False stops the run.
    bool Check();

    // The checks of the current record. Each clears `sound` on a problem, reports it when `report` is set,
    // and answers the sink's answer or 0.
    int ReadRecord(short type, const knio_rec_entry& entry, bool& sound, bool report);
    // After a read whose fields do not make its key: whether the record expands from its bytes as stored
    // taken from one place on, inside its key text or at the first zero after it, and so makes the key
    // before that place (the key's end mark was changed, or a byte of the key was changed into it). Only a
    // place that no other matches is taken; the record buffer then holds that record, else it is as it was,
    // and the answer tells whether two places matched.
    enum class KeyEnd { NotFound, Found, TwoPlaces };
    // Reads the current record again whole where the read stopped short of its stored bytes; answers the
    // record manager's result.
    int ReadWhole(short type);
    KeyEnd ReadPastKeyEnd(short type, const knio_rec_entry& entry);
    int CheckKeyText(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckParent(short type, short parent, bool& sound, bool report);
    int CheckIdentifier(short type, bool& sound, bool report);
    int CheckKeyFields(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckKeyCompose(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckDataFields(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckAltKeys(short type, bool& sound, bool report);

    short KeyLength(const knio_rec_entry& entry);
    short LoadFieldChecks(const knio_rec_entry& entry);
    const knFieldCheckOptions& FieldOptions(int place) const { return fieldOptions_[place]; }
    // Answers the sink's answer to a failed definition read, or 0.
    int FindParentType(short type, const knio_rec_entry& entry, short& parent);
    int FirstRecord(short type, const knio_rec_entry& entry);
    int NextRecord(short type, const knio_rec_entry& entry);
    // Reads again the record that the type's index stands on.
    int CurrentRecord(short type, const knio_rec_entry& entry);
    int CheckLastRecord(short type, bool someRead);
    int Report(short type, short field, const xio_fld_def* definition, x_value_def* value);
    bool KeyFieldAt(short field, size_t position) const;
    const std::string& KeyText() const { return keyText_; }
    // The key that the fields in the record buffer make, laid out as the key texts of this file.
    std::string MadeKey(short type) const;
    void SetKeyText(std::string text) { keyText_ = std::move(text); }
    knCkRbldFile& File() { return file_; }
    knCkRbldEvent& Event() { return event_; }
    // A line per key field: from the record's buffer, or decoded from the stored key text ("UNKNOWN" where
    // it is too short for the field).
    void AddKeyLines(knCkRbldEvent& event, short type, bool fromRecord);

private:
    int CheckAll();
    int CheckType(short type);
    int CheckFields(short type, const knio_rec_entry& entry, int first, int count, bool& sound, bool report);
    enum class Move { First, Next, Current };
    int ReadEntry(short type, Move move, int32_t room);
    int ReportStatusHere(short status);
    int Sent() { return kn::check::Send(sink_, event_); }

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::Records, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    short keyLength_ = 0;
    std::string keyText_;
    int32_t storedLength_ = 0;
    int32_t readLength_ = 0;
    int32_t identifier_ = 0;
    std::vector<knFieldCheckOptions> fieldOptions_;
    short problemRecords_ = 0;
    short recordProblems_ = 0;
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

class knAltKeyCk {
public:
    knAltKeyCk(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);
    bool Check();

private:
    int CheckAll();
    int CheckKey(short key);

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::AlternateKeys, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

class knNoteCkRbld {
public:
    knNoteCkRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);
    bool Check();

    // A problem of a note (numbers up to 49) or of a list of links, with the owner's keys and the text.
    int Report(int32_t number, const std::string& ownerKey, const std::string& text);
    int ReportUnprintable(int32_t number, const std::string& ownerKey, const std::string& text);
    // The same for one attached to no record: of a record type that the file lacks, under a key too long for
    // an owner, or under one that no record has.
    int ReportUnattached(int32_t number, const std::string& ownerKey, const std::string& text);
    // Tells, as attached to no record, each note and list of links of the file that `carried` does not
    // hold: what a rebuild put under no record. `keep` is given each first, while the walk stands on it.
    // Answers the first answer that is not 0, or 0.
    int ReportNotCarried(const std::function<bool(int32_t number, const std::string& ownerKey)>& carried,
                         const std::function<int(int32_t number)>& keep);
    // The phase that its reports go out in.
    void SetPhase(int32_t phase) { event_.SetPhase(phase); }

private:
    int CheckAll();
    // Calls `each` with every entry of the notes index that holds a text, or `withEmpty` every entry, and
    // sends progress under `title` when there is one. Ends with the first answer of `each` that is not 0.
    using EntryFn = std::function<int(int32_t number, const std::string& ownerKey, const std::string& text)>;
    int Walk(const EntryFn& each, const char* title, bool withEmpty = false);
    // The problem of an entry whose key or record type cannot name an owner; 0 when they can.
    int32_t OwnerProblem(int32_t number, const std::string& ownerKey) const;
    std::string WholeText(int32_t number, const std::string& ownerKey, const std::string& text) const;
    int ReportOwnerKey(short type, const std::string& ownerKey);

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::Notes, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

// Phases 12 and 13, one after the other.
class knHeaderFieldCheck {
public:
    knHeaderFieldCheck(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
                       knCkRbldFile& file);
    bool Run();

private:
    knCkRbldFile& file_;
    knCkRbldEvent event_;
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};
