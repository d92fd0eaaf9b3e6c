// The repairs of a damaged dictionary in the work copy of a fix: the narrowest first, each told to the sink
// as an attempt and its outcome. The original is never touched here.
#include "datafile/dictionary.h"
#include "datafile/status.h"
#include "filecheck/dictionary_check.h"
#include "filecheck/initial_check.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "recmgr/ixf.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace kn;
using namespace kn::check;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// The file's own settings in a control record: its file code, and the scrambled security id and password
// one after the other.
constexpr size_t kFileCodeAt = 54;
constexpr size_t kSecurityIdAt = 58;
constexpr size_t kSecretsEnd = 90;

} // namespace

// The stored length of a dictionary record, or -1 when there is none.
int32_t knDictCkRbld::StoredLength(int32_t sequence)
{
    const int result = ixf_find(cb_, kDictionaryIndex, kSectionKey, sequence, nullptr, 0);
    if (result != kOk && result != kBufferTooShort)
        return -1;
    return cb_->record_size;
}

void knDictCkRbld::Attempt(const char* how)
{
    event_.SetKind(EventKind::DictionaryRecordRecreated);
    event_.SetText(how);
    Send(sink_, event_);
    event_.SetText({});
}

void knDictCkRbld::Outcome(bool recovered)
{
    event_.SetKind(EventKind::DictionaryRebuilt);
    event_.SetText(recovered ? "Dictionary Successfully Recovered" : "Attempt failed");
    Send(sink_, event_);
    event_.SetText({});
}

// A sound dictionary passes as it is; a lost control record and lost short field records are made again,
// each repair checked by the dictionary check. What these cannot mend stops the fix: the original stays as
// it was.
int knDictCkRbld::Recover(const char* dictionary)
{
    bool repaired = CheckRecords(cb_);
    if (!repaired && damaged_ == ControlPart && StoredLength(kFirstPackedSection) >= 0 &&
        StoredLength(kFirstFullSection) >= 0) {
        Attempt("from .DCT file definition");
        repaired = RecreateControlRecord(dictionary);
        Outcome(repaired);
    }
    if (!repaired && damaged_ == ShortFields && control_.fields >= 0) {
        Attempt("internally");
        repaired = RebuildShortFieldRecords();
        Outcome(repaired);
    }
    if (!repaired && damaged_ == ItemLists && control_.fields >= 0) {
        Attempt("by adding radio/list/combo items");
        bool userListReplaced = false;
        repaired = RebuildItemLists(userListReplaced);
        Outcome(repaired);
        if (repaired && userListReplaced) {
            event_.SetText("   But user defined drop-down list box item names may need to be re-entered");
            Send(sink_, event_);
            event_.SetText({});
        }
    }
    if (repaired)
        return Answer::GoOn;
    Attempt("from .DCT file");
    Outcome(false);
    return Answer::Stop;
}

// The dictionary file's head becomes the control record, with the file's own code, security id and
// password where its old record still holds them. Nothing changes until the dictionary file has been read and
// its head, and the file's own definitions, found usable.
bool knDictCkRbld::RecreateControlRecord(const char* dictionary)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    ControlRecord head{};
    short status =
        dictionary ? knio_open_dict_file(dictionary, &handle, &head, 1) : short(Status::FileNotFound);
    uint8_t bytes[kControlRecordSize] = {};
    if (status == Status::Ok) {
        size_t count = 0;
        if (SetFilePointer(handle, 0, FILE_BEGIN) != 0 || !ReadFile(handle, bytes, sizeof bytes, &count) ||
            count != sizeof bytes)
            status = Status::IoError;
        CloseHandle(handle);
    }
    if (status != Status::Ok) {
        ReportStatus(status, event_, sink_);
        return false;
    }
    if (head.IsOld())
        return false;

    // The tables that the new head is to describe must fit their limits.
    const struct {
        int32_t sequence;
        int32_t most;
    } limits[] = {{kHeaderSection, kMaxHeaders * kHeaderEntrySize},
                  {kRecordSection, kMaxRecordTypesAndKeys * kRecordEntrySize},
                  {kKeySection, kMaxRecordTypesAndKeys * kKeyEntrySize}};
    for (const auto& limit : limits)
        if (StoredLength(limit.sequence) > limit.most)
            return false;

    uint8_t old[kControlRecordSize] = {};
    const int found = ixf_find(cb_, kDictionaryIndex, kSectionKey, kControlSection, old, sizeof old);
    const bool present = found == kOk || found == kBufferTooShort;
    if (present && cb_->length >= int32_t(kSecretsEnd) && cb_->record_size >= int32_t(kSecretsEnd)) {
        std::memcpy(bytes + kFileCodeAt, old + kFileCodeAt, sizeof(short));
        std::memcpy(bytes + kSecurityIdAt, old + kSecurityIdAt, kSecretsEnd - kSecurityIdAt);
    }
    if (present && ixf_delete(cb_, kDictionaryIndex, kSectionKey, kControlSection) != kOk)
        return false;
    if (ixf_add(cb_, kDictionaryIndex, kSectionKey, kControlSection, bytes, sizeof bytes) != kOk)
        return false;
    return CheckRecords(cb_);
}

// The short field records follow from the long ones, packed as the data layer packs them. They are all
// made before any is replaced.
bool knDictCkRbld::RebuildShortFieldRecords()
{
    const int fields = control_.fields;
    if (fields <= 0)
        return false;
    const int blocks = (fields - 1) / kPackedFieldsPerSection + 1;
    std::vector<Bytes> packed;
    try {
        packed.resize(blocks);
        Bytes full;
        for (int first = 1; first <= fields; first += kFullFieldsPerSection) {
            const int count = std::min(kFullFieldsPerSection, fields - first + 1);
            bool exact = false;
            if (!Read(kFirstFullSection + (first - 1) / kFullFieldsPerSection, full,
                      size_t(count) * kFullFieldSize, exact) ||
                !exact)
                return false;
            for (int place = 0; place < count; ++place) {
                const Bytes one = EncodePackedField(
                    DecodeFullField(ByteView(full).subspan(size_t(place) * kFullFieldSize, kFullFieldSize)));
                Bytes& block = packed[(first + place - 1) / kPackedFieldsPerSection];
                block.insert(block.end(), one.begin(), one.end());
            }
        }
    } catch (const std::bad_alloc&) {
        event_.SetKind(EventKind::LowLevel);
        event_.SetText("3802");
        Send(sink_, event_);
        event_.SetText({});
        return false;
    }
    for (int block = 0; block < blocks; ++block) {
        const int32_t sequence = kFirstPackedSection + block;
        if (StoredLength(sequence) >= 0 && ixf_delete(cb_, kDictionaryIndex, kSectionKey, sequence) != kOk)
            return false;
        if (ixf_add(cb_, kDictionaryIndex, kSectionKey, sequence, packed[block].data(),
                    int(packed[block].size())) != kOk)
            return false;
    }
    return CheckRecords(cb_);
}

// Every choice field gets a sound list: a missing or broken one is replaced by numbered items, and a list
// that belongs to no choice field goes. Only lists of numbers 1000 and up are ever deleted.
bool knDictCkRbld::RebuildItemLists(bool& userListReplaced)
{
    userListReplaced = false;
    const int fields = control_.fields;
    if (fields <= 0)
        return false;
    std::vector<Bytes> full;
    std::vector<int32_t> owned; // the list numbers of the choice fields
    std::vector<std::pair<int32_t, Bytes>> made;
    std::vector<bool> changed;
    try {
        for (int first = 1; first <= fields; first += kFullFieldsPerSection) {
            const int count = std::min(kFullFieldsPerSection, fields - first + 1);
            Bytes& bytes = full.emplace_back();
            bool exact = false;
            if (!Read(kFirstFullSection + (first - 1) / kFullFieldsPerSection, bytes,
                      size_t(count) * kFullFieldSize, exact) ||
                !exact)
                return false;
            changed.push_back(false);
            for (int place = 0; place < count; ++place) {
                uint8_t* entry = bytes.data() + size_t(place) * kFullFieldSize;
                const knio_fld_entry field = DecodeFullField(ByteView(entry, kFullFieldSize));
                if (!IsChoice(field.type) || field.items < 1)
                    continue;
                const int32_t number = ItemSection(first + place);
                owned.push_back(number);
                Bytes list;
                bool sound = false;
                if (field.list_size > 0 && Read(number, list, size_t(field.list_size), exact))
                    sound = exact && std::count(list.begin(), list.end(), 0) == 2 * field.items;
                if (sound)
                    continue;
                if (field.items >= 1000)
                    return false;
                list.clear();
                for (int item = 1; item <= field.items; ++item) {
                    const std::string code = Format("%03hd", short(item));
                    const std::string description = Format("Item %03hd", short(item));
                    list.insert(list.end(), code.begin(), code.end() + 1);
                    list.insert(list.end(), description.begin(), description.end() + 1);
                }
                uint32_t word = 0;
                std::memcpy(&word, entry + 46, sizeof word);
                knio_set_bits(&word, 9, 14, uint32_t(list.size()));
                std::memcpy(entry + 46, &word, sizeof word);
                made.emplace_back(number, std::move(list));
                changed.back() = true;
                userListReplaced = userListReplaced || field.option_5 != 0;
            }
        }
    } catch (const std::bad_alloc&) {
        event_.SetKind(EventKind::LowLevel);
        event_.SetText("3802");
        Send(sink_, event_);
        event_.SetText({});
        return false;
    }

    // Lists of no choice field.
    std::vector<int32_t> strays;
    for (int result = ixf_find(cb_, kDictionaryIndex, kSectionKey, 0, nullptr, 0);
         result == kOk || result == kBufferTooShort; result = ixf_next(cb_, kDictionaryIndex, nullptr, 0))
        if (cb_->number >= ItemSection(1) && std::ranges::find(owned, cb_->number) == owned.end())
            strays.push_back(cb_->number);
    for (const int32_t number : strays)
        if (ixf_delete(cb_, kDictionaryIndex, kSectionKey, number) != kOk)
            return false;

    for (auto& [number, list] : made) {
        if (StoredLength(number) >= 0 && ixf_delete(cb_, kDictionaryIndex, kSectionKey, number) != kOk)
            return false;
        if (ixf_add(cb_, kDictionaryIndex, kSectionKey, number, list.data(), int(list.size())) != kOk)
            return false;
    }
    for (size_t record = 0; record < full.size(); ++record) {
        if (!changed[record])
            continue;
        const int32_t sequence = kFirstFullSection + int32_t(record);
        if (ixf_delete(cb_, kDictionaryIndex, kSectionKey, sequence) != kOk ||
            ixf_add(cb_, kDictionaryIndex, kSectionKey, sequence, full[record].data(),
                    int(full[record].size())) != kOk)
            return false;
    }
    return std::ranges::find(changed, true) == changed.end() ? CheckRecords(cb_) : RebuildShortFieldRecords();
}
