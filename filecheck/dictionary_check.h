// Phase 10: the dictionary that a data file carries in its first index, record by record, tested for
// presence, exact size and consistency before anything uses it. Only the first problem is told; the part
// that was damaged stays readable for the rebuild.
#pragma once

#include "datafile/dictionary.h"
#include "filecheck/check_run.h"

#include <string>
#include <vector>

class knDictCkRbld {
public:
    // What CheckRecords found damaged.
    enum DamagedPart : int32_t { NoneOrEntries = 0, ControlPart = 1, ShortFields = 2, ItemLists = 3 };

    // `dataPath` is the file that the report and the type code speak of, when `path` is its work copy.
    // `fileNameFlag` is the run's (filecheck/check_run.h): the field check of the records that a dictionary
    // file is tried on speaks as the run's does.
    knDictCkRbld(const knCkRbldSink& sink, const char* path, const char* dataPath = nullptr,
                 bool fileNameFlag = false);
    knDictCkRbld(const knDictCkRbld&) = delete;
    knDictCkRbld& operator=(const knDictCkRbld&) = delete;
    virtual ~knDictCkRbld();

    // False stops the run.
    bool Check();
    int Open();
    // False leaves the problem's kind and text in the event.
    bool CheckRecords(ixf_control_block* cb);
    int Close();
    // Phase 20 of a fix, on the work copy (filecheck/fix_run.cpp).
    bool Rebuild(const char* dictionary);
    int Recover(const char* dictionary);
    bool RecreateControlRecord(const char* dictionary);
    bool RebuildShortFieldRecords();
    bool RebuildItemLists(bool& userListReplaced);
    bool RebuildFromDictFile(const char* dictionary);

    int32_t DamagedPart() const { return damaged_; }
    // Whether the repair gave the copy the dictionary file's head without the file's own code, security id
    // and password, which its old control record no longer held.
    bool HeadFromDictionaryFile() const { return headFromDictionaryFile_; }
    // As the last CheckRecords decoded it.
    const kn::datafile::ControlRecord& Control() const { return control_; }
    knCkRbldEvent& Event() { return event_; }

private:
    struct Walk;

    bool Fail(int32_t kind, const char* text, int32_t part = NoneOrEntries);
    // Reads an entry of the dictionary index of exactly that length; false when there is none.
    bool Read(int32_t sequence, kn::Bytes& bytes, size_t length, bool& exact);
    bool CheckControl(kn::ByteView bytes);
    bool CheckHeaders(kn::ByteView bytes);
    bool CheckRecordTypes(kn::ByteView bytes);
    bool CheckKeys(kn::ByteView bytes);
    bool CheckEntries(int32_t sequence, int count, size_t size, const char* name,
                      bool (knDictCkRbld::*rules)(kn::ByteView));
    bool CheckFields();
    bool CheckField(Walk& walk, int number, kn::ByteView packed);
    bool FieldRulesHold(Walk& walk, int number, const knio_fld_entry& field, kn::ByteView full);
    bool OwnerFilled(const Walk& walk) const;
    bool CheckItemList(Walk& walk, int number, const knio_fld_entry& field);
    bool IsKeyField(int recordType, int number) const;
    int32_t StoredLength(int32_t sequence);
    void Attempt(const char* how);
    void Outcome(bool recovered);
    void Say(const std::string& text);
    bool MatchesDictionaryFile(const knDictCkRbld& made, const char* dictionary);
    bool StoredRecordsFit(short file, knio_file_block& block, bool ownFieldsBeyond);

    ixf_control_block* cb_ = nullptr;
    std::unique_ptr<ixf_control_block> ownBlock_;
    const char* path_;
    const char* dataPath_;
    const bool fileNameFlag_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    int result_ = 0;
    kn::datafile::ControlRecord control_{};
    std::vector<knio_head_entry> headers_;
    std::vector<knio_rec_entry> records_;
    std::vector<knio_key_entry> keys_;
    std::vector<std::array<char, 8>> names_;
    int32_t damaged_ = NoneOrEntries;
    int32_t expectedItems_ = 0;
    bool closeFailed_ = false;
    bool headFromDictionaryFile_ = false;
    knCkRbldSink sink_;
};
