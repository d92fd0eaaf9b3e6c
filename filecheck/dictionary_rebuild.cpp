// The repairs of a damaged dictionary in the work copy of a fix: the narrowest first, each told to the sink
// as an attempt and its outcome. The original is never touched here.
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "filecheck/check.h"
#include "filecheck/detail/alt_key.h"
#include "filecheck/detail/ascii_case.h"
#include "filecheck/rebuild.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>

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

void CarrySettings(uint8_t* into, const uint8_t* from)
{
    std::memcpy(into + kFileCodeAt, from + kFileCodeAt, sizeof(short));
    std::memcpy(into + kSecurityIdAt, from + kSecurityIdAt, kSecretsEnd - kSecurityIdAt);
}

// Room for the largest record of a dictionary index.
constexpr int kLargestDictionaryRecord = 31104;

// The type code that a data file's name ends in: its application code and file-type letter.
std::string TypeCodeOf(std::string_view path)
{
    return Upper(std::string(path.size() >= 3 ? path.substr(path.size() - 3) : path));
}

// A data file made from the dictionary file beside the work copy, closed and removed whatever happens.
class MadeFile {
public:
    MadeFile() = default;
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;
    ~MadeFile()
    {
        if (file)
            knio_cls_file(file);
        if (!path.empty())
            ixf_delete_file(path.c_str());
    }

    ixf_control_block* Engine() const
    {
        knio_file_block* block = nullptr;
        return knio_get_file(file, 1, 0, &block) == Status::Ok ? block->engine.get() : nullptr;
    }

    std::string path;
    short file = 0;
};

struct Entry {
    std::string key;
    int32_t number = 0;
    Bytes data;
};

// Every record of the dictionary index, or false when the walk ends in an error.
bool ReadDictionaryRecords(ixf_control_block* cb, std::vector<Entry>& entries, bool withData)
{
    Bytes buffer(withData ? kLargestDictionaryRecord : 0);
    const int room = int(buffer.size());
    int result = ixf_first(cb, kDictionaryIndex, buffer.data(), room);
    for (; result >= kOk || (!withData && result == kBufferTooShort);
         result = ixf_next(cb, kDictionaryIndex, buffer.data(), room)) {
        Entry& entry = entries.emplace_back();
        entry.key = cb->cursors[kDictionaryIndex].KeyText();
        entry.number = cb->number;
        if (withData)
            entry.data.assign(buffer.begin(), buffer.begin() + cb->length);
    }
    return result == kNotFound;
}

// How many entries of each record type and key the fit of a dictionary file is judged by, and the share of
// them that may read wrongly under it and still be taken for damage of their own.
constexpr int kSampled = 64;
constexpr int kMisreadShare = 4; // more than one in four

constexpr const char* kMoreRecordTypes =
    "Critical error occured. File has more record types than defined in '.dct' file.";

bool Found(int result)
{
    return result >= kOk || result == kBufferTooShort;
}

// Neither found, a record cut short included, nor not there: the scan cannot go on.
bool ScanFailed(int result)
{
    return !Found(result) && result != kNotFound;
}

std::string WithoutTrailingBlanks(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Whether each alpha field of the record holds nothing after its text ends: a layout that puts a field where
// another's bytes lie reads text after the zero that ends it.
bool AlphaFieldsEndClean(const knio_file_block& block, const knio_rec_entry& entry, ByteView record)
{
    for (short place = 0; place < entry.field_count; ++place) {
        const knio_fld_entry& field = block.Field(entry.first_field + place);
        if (field.type != FieldType::Alpha || field.offset < 0)
            continue;
        size_t end = std::min(record.size(), size_t(field.offset) + size_t(field.length) + 1);
        for (short other = 0; other < entry.field_count; ++other) {
            const short at = block.Field(entry.first_field + other).offset;
            if (at > field.offset)
                end = std::min(end, size_t(at));
        }
        const auto begin = record.begin() + std::min(record.size(), size_t(field.offset));
        const auto stop = std::find(begin, record.begin() + end, uint8_t{0});
        if (std::any_of(stop, record.begin() + end, [](uint8_t byte) { return byte != 0; }))
            return false;
    }
    return true;
}

// The records that each alternate key's index holds an entry for, by their primary keys, read once per
// index as a record's entry is missed.
class AltKeyEntries {
public:
    explicit AltKeyEntries(ixf_control_block* copy) : copy_(copy) {}

    // Whether the index holds an entry leading to the record of `primary` under any text. Where it holds
    // none, the record's entry went with the damage and tells nothing of the layout; an index that cannot
    // be read to its end is taken as holding one.
    bool LeadsTo(int index, const std::string& primary)
    {
        auto [place, made] = entries_.try_emplace(index);
        if (made) {
            char data[kMaxRecordLength + 1];
            int result = ixf_first(copy_, index, data, sizeof data - 1);
            for (; Found(result); result = ixf_next(copy_, index, data, sizeof data - 1)) {
                data[std::clamp(copy_->length, 0, int32_t(sizeof data - 1))] = '\0';
                place->second.insert(WithoutTrailingBlanks(data));
            }
            readWhole_[index] = result == kNotFound;
        }
        return !readWhole_[index] || place->second.contains(WithoutTrailingBlanks(primary));
    }

private:
    ixf_control_block* copy_;
    std::map<int, std::set<std::string>> entries_;
    std::map<int, bool> readWhole_;
};

// Whether a stored record reads as sound under the definitions of `block`: it is no longer than their
// layout (where the file's own control record has no fields that the dictionary file lacks), it expands
// into it, its fields make the key it is stored under, each of its active alternate keys leads to it (unless
// the key's index holds no entry for it at all), and no alpha field holds bytes past its end.
bool RecordFits(knio_file_block& block, ixf_control_block* copy, short type, ByteView stored,
                bool ownFieldsBeyond, AltKeyEntries& altEntries)
{
    const knio_rec_entry& entry = block.RecordType(type);
    Bytes& record = block.recordBuffers[type];
    record.assign(size_t(entry.length), 0);
    if (stored.size() > record.size()) {
        if (!ownFieldsBeyond)
            return false;
        // The user-defined fields lie past the layout, in a record that is packed or, as long as its own
        // layout, stored as it is.
        Bytes whole(size_t(kMaxRecordLength), 0);
        const bool packed = knio_expand_record(stored, whole) == Status::Ok;
        std::copy_n(packed ? whole.data() : stored.data(), record.size(), record.begin());
    } else if (knio_expand_record(stored, record) != Status::Ok) {
        return false;
    }
    const std::string key = copy->cursors[Definitions::RecordIndex(type)].KeyText();
    const std::string made = knio_build_record_key(&block, type);
    if (WithoutTrailingBlanks(made.substr(0, key.size())) != WithoutTrailingBlanks(key))
        return false;
    if (!AlphaFieldsEndClean(block, entry, record))
        return false;
    std::string text;
    for (short number = 1; number <= block.control.keys; ++number) {
        if (!BuildsAltKey(block, number, type, text))
            continue;
        const knio_key_entry& alternate = block.Key(number);
        int32_t serial = 0;
        if (alternate.duplicates && alternate.serial_offset >= 0 &&
            alternate.serial_offset + kSerialSize <= std::ssize(record))
            std::memcpy(&serial, record.data() + alternate.serial_offset, kSerialSize);
        if (alternate.duplicates && serial == 0)
            continue;
        if (!Found(ixf_find(copy, block.KeyIndex(number), text.c_str(), serial, nullptr, 0)) &&
            altEntries.LeadsTo(block.KeyIndex(number), key))
            return false;
    }
    return true;
}

// What the field check of the fix asks of each field of a record type, as the dictionary file defines it:
// its options, and whether it must hold text.
struct FieldRules {
    std::vector<knFieldCheckOptions> options;
    std::vector<bool> required;
};

short LoadFieldRules(short file, const knio_rec_entry& entry, FieldRules& rules)
{
    rules.options.assign(size_t(std::max<short>(entry.field_count, 0)), {});
    rules.required.assign(rules.options.size(), false);
    for (size_t place = 0; place < rules.options.size(); ++place) {
        xio_fld_def definition{};
        if (const short status = knio_get_fld_def(file, short(entry.first_field + place), &definition, kFull))
            return status;
        rules.options[place].FillFrom(definition);
        rules.required[place] = mark::Required(definition) != 0;
    }
    return Status::Ok;
}

bool IsBlank(const char* text)
{
    for (; text && *text; ++text)
        if (*text != ' ')
            return false;
    return true;
}

// Whether the record that RecordFits left in the record buffer holds its values as the dictionary file
// defines them: no value that the field check finds invalid, and text in each required text field. A field
// swapped with another of its size reads the other's value, which breaks one rule or the other.
bool ValuesFit(knCkRbldFile& checker, const knio_file_block& block, short type, const FieldRules& rules)
{
    const knio_rec_entry& entry = block.RecordType(type);
    knCkRbldEvent scratch;
    for (size_t place = 0; place < rules.options.size(); ++place) {
        const short number = short(entry.first_field + place);
        const knio_fld_entry& field = block.Field(number);
        x_value_def value{};
        if (knio_get_field(checker.FileNumber(), type, number, &value) != Status::Ok)
            return false;
        const bool longText = field.type == FieldType::Alpha && field.long_text;
        if (rules.required[place] && (field.type == FieldType::Alpha || field.type == FieldType::Phone) &&
            IsBlank(longText && value.text ? value.text : value.alpha))
            return false;
        // A warning is no misreading: a value that the field check only questions reads as stored.
        if (!checker.ValidateField(number, value, rules.options[place], scratch, nullptr, nullptr) &&
            scratch.Kind() == EventKind::FieldInvalid)
            return false;
    }
    return true;
}

enum class KeyEntry { Fits, Misfits, Lost };

// Whether an alternate key's entry holds the primary key of a record of its type. One that holds a key that
// no record of the type has tells nothing of the layout: its record went with the damage, and the record
// rebuild names it.
KeyEntry JudgeKeyEntry(const knio_file_block& block, ixf_control_block* copy, short key, const char* data,
                       int32_t length)
{
    if (length < 1 || data[length - 1] != '\0' || std::strlen(data) != size_t(length - 1))
        return KeyEntry::Misfits;
    const int found =
        ixf_find(copy, Definitions::RecordIndex(block.Key(key).record_type), data, 0, nullptr, 0);
    return Found(found) ? KeyEntry::Fits : found == kNotFound ? KeyEntry::Lost : KeyEntry::Misfits;
}

} // namespace

// A dictionary from outside the file is taken only where the stored records read under it as they were
// written: no index holds entries where it has none, its alternate keys' indexes hold keys, and a sample of
// each record type reads sound, its values passing the field check and its required text fields filled.
// Otherwise the reason is told and false returned; a read that fails is told as its status.
bool knDictCkRbld::StoredRecordsFit(short file, knio_file_block& block, bool ownFieldsBeyond)
{
    knCkRbldFile checker(sink_, nullptr, nullptr, fileNameFlag_);
    if (const short status = checker.Borrow(file)) {
        ReportStatus(status, event_, sink_);
        return false;
    }
    const auto failed = [&](int result) {
        ReportStatus(knio_map_engine_status(result), event_, sink_);
        return false;
    };
    for (int index = block.KeyIndex(block.control.keys) + 1; index < kAttachmentIndex; ++index) {
        const int first = ixf_first(cb_, index, nullptr, 0);
        if (Found(first)) {
            Say(kMoreRecordTypes);
            return false;
        }
        if (ScanFailed(first))
            return failed(first);
    }
    char data[kMaxRecordLength + 1];
    for (short key = 1; key <= block.control.keys; ++key) {
        int sampled = 0;
        int misread = 0;
        int result = ixf_first(cb_, block.KeyIndex(key), data, sizeof data - 1);
        for (; Found(result) && sampled < kSampled;
             result = ixf_next(cb_, block.KeyIndex(key), data, sizeof data - 1)) {
            const int32_t length = std::clamp(cb_->length, 0, int32_t(sizeof data - 1));
            data[length] = '\0';
            const KeyEntry entry =
                JudgeKeyEntry(block, cb_, key, data, cb_->record_size == length ? length : 0);
            sampled += entry != KeyEntry::Lost;
            misread += entry == KeyEntry::Misfits;
        }
        if (ScanFailed(result))
            return failed(result);
        if (misread * kMisreadShare > sampled) {
            Say(kMoreRecordTypes);
            return false;
        }
    }
    AltKeyEntries altEntries(cb_);
    for (short type = 1; type <= block.control.record_types; ++type) {
        const int index = Definitions::RecordIndex(type);
        FieldRules rules;
        if (const short status = LoadFieldRules(file, block.RecordType(type), rules)) {
            ReportStatus(status, event_, sink_);
            return false;
        }
        int sampled = 0;
        int misread = 0;
        int result = ixf_first(cb_, index, data, sizeof data);
        for (; Found(result) && sampled < kSampled;
             result = ixf_next(cb_, index, data, sizeof data), ++sampled) {
            const ByteView stored(reinterpret_cast<const uint8_t*>(data),
                                  size_t(std::clamp(cb_->record_size, 0, int32_t(sizeof data))));
            const ixf_cursor place = cb_->cursors[index];
            misread += result == kBufferTooShort || cb_->length != cb_->record_size ||
                       !RecordFits(block, cb_, type, stored, ownFieldsBeyond, altEntries) ||
                       !ValuesFit(checker, block, type, rules);
            cb_->cursors[index] = place;
        }
        if (ScanFailed(result))
            return failed(result);
        if (misread * kMisreadShare > sampled) {
            Say(Format("Records of type %d do not read as stored under '.dct' file's layout", type));
            return false;
        }
    }
    return true;
}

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
    Tell(sink_, event_, EventKind::DictionaryRecordRecreated, how);
}

void knDictCkRbld::Outcome(bool recovered)
{
    Say(recovered ? "Dictionary Successfully Recovered" : "Attempt failed");
}

void knDictCkRbld::Say(const std::string& text)
{
    Tell(sink_, event_, EventKind::DictionaryRebuilt, text);
}

// Phase 20: the dictionary check of the copy again, and the repair of what it finds.
bool knDictCkRbld::Rebuild(const char* dictionary)
{
    event_.SetPhase(Phase::DictionaryRebuild);
    bool result = false;
    if (OpeningEnded(sink_, event_, "dictionary rebuild", RepairEnded, result) || RepairEnded(Open(), result))
        return result;
    if (!cb_)
        return false; // the copy did not open: nothing can be repaired
    const bool recovered = Recover(dictionary) == Answer::GoOn;
    // The close tells only its own failure. A repair that failed, or did not reach the file, fails the phase.
    Close();
    if (!recovered || closeFailed_)
        return false;
    if (RepairEnded(Tell(sink_, event_, EventKind::PhaseEnds, "", 0), result) ||
        RepairEnded(Tell(sink_, event_, EventKind::Progress, "dictionary rebuild", 100), result))
        return result;
    return true;
}

// A sound dictionary passes as it is. Otherwise the narrow repair for the part found damaged comes first (a
// lost control record, lost short field records, broken item lists), each checked by the dictionary check;
// what none of them mends is remade from the dictionary file. Only when that fails does the fix stop, with
// the original as it was.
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
        if (repaired && userListReplaced)
            Say("   But user defined drop-down list box item names may need to be re-entered");
    }
    if (repaired)
        return Answer::GoOn;

    const short fields = damaged_ == ControlPart ? short{0} : control_.fields;
    Attempt("from .DCT file");
    if (!RebuildFromDictFile(dictionary)) {
        Outcome(false);
        return Answer::Stop;
    }
    Outcome(true);
    if (control_.fields != fields)
        Say("   But user defined fields may have been lost or modified");
    return Answer::GoOn;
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
    // A head of another type would make the copy another application's file, whose own definitions it does
    // not describe: only one of the type that the data file's name ends in is taken. The last resort then
    // tells the difference.
    if (Upper(head.FileKind()) != TypeCodeOf(TextOrEmpty(dataPath_)))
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
    const int32_t oldLength = present ? std::min(cb_->length, int32_t(sizeof old)) : 0;
    const bool carried =
        present && cb_->length >= int32_t(kSecretsEnd) && cb_->record_size >= int32_t(kSecretsEnd);
    if (carried)
        CarrySettings(bytes, old);
    if (present && ixf_delete(cb_, kDictionaryIndex, kSectionKey, kControlSection) != kOk)
        return false;
    if (ixf_add(cb_, kDictionaryIndex, kSectionKey, kControlSection, bytes, sizeof bytes) != kOk)
        return false;
    if (CheckRecords(cb_)) {
        headFromDictionaryFile_ = !carried;
        return true;
    }
    // A head that does not fit goes again, so that the next attempt sees the copy as it was.
    if (ixf_delete(cb_, kDictionaryIndex, kSectionKey, kControlSection) == kOk && present)
        ixf_add(cb_, kDictionaryIndex, kSectionKey, kControlSection, old, oldLength);
    CheckRecords(cb_);
    return false;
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
        Tell(sink_, event_, EventKind::LowLevel, "3802");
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
                userListReplaced = userListReplaced || mark::UserDefined(field) != 0;
            }
        }
    } catch (const std::bad_alloc&) {
        Tell(sink_, event_, EventKind::LowLevel, "3802");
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

// The last resort: every dictionary record of the copy replaced by those of a file made new from the
// dictionary file. That file must pass the dictionary check and be of the copy's application, file type,
// format and version before anything of the copy changes.
bool knDictCkRbld::RebuildFromDictFile(const char* dictionary)
{
    const std::string type = TypeCodeOf(TextOrEmpty(dataPath_));
    MadeFile made;
    for (long number = 1;; ++number) {
        made.path = FreeWorkName(path_, number);
        if (made.path.empty()) {
            event_.SetKind(EventKind::IoError);
            Send(sink_, event_);
            return false;
        }
        xio_create_def create{.share = Share::Exclusive};
        CopyText(create.path, made.path);
        CopyText(create.like, path_);
        CopyText(create.dictionary, type);
        if (dictionary)
            NoteWorkFileName(made.path);
        const short status = dictionary ? knio_create_file(&create, dictionary, 0, 10, nullptr, request_)
                                        : short(Status::FileNotFound);
        if (status == Status::Ok) {
            made.file = create.file;
            break;
        }
        // The create is create-new: a name that another run took first gives "exists".
        const bool taken =
            status == Status::FileExists && GetFileAttributes(made.path) != INVALID_FILE_ATTRIBUTES;
        if (!taken) {
            made.path.clear(); // a failed create removes its own file
            ReportStatus(status, event_, sink_);
            return false;
        }
    }

    knDictCkRbld check(sink_, made.path.c_str());
    ixf_control_block* source = made.Engine();
    if (!source || !check.CheckRecords(source)) {
        Tell(sink_, event_, EventKind::DictionaryMismatch, type);
        return false;
    }
    CheckRecords(cb_);
    if (!MatchesDictionaryFile(check, dictionary))
        return false;
    // Fields that the file's own control record counts beyond the dictionary file's are user-defined ones,
    // whose values lie past the layout.
    knio_file_block* block = nullptr;
    if (knio_get_file(made.file, 1, 0, &block) != Status::Ok ||
        !StoredRecordsFit(made.file, *block,
                          damaged_ != ControlPart && control_.fields > check.control_.fields))
        return false;

    // The file's own code, security id and password, as stored, wherever its old record can still be read.
    uint8_t old[kControlRecordSize] = {};
    const int found = ixf_find(cb_, kDictionaryIndex, kSectionKey, kControlSection, old, sizeof old);
    const bool settingsReadable = (found == kOk || found == kBufferTooShort) &&
                                  cb_->length >= int32_t(kSecretsEnd) &&
                                  cb_->record_size >= int32_t(kSecretsEnd);

    std::vector<Entry> replacement;
    std::vector<Entry> current;
    try {
        if (!ReadDictionaryRecords(source, replacement, true) || !ReadDictionaryRecords(cb_, current, false))
            return false;
    } catch (const std::bad_alloc&) {
        Tell(sink_, event_, EventKind::LowLevel, "3802");
        return false;
    }
    for (Entry& entry : replacement)
        if (entry.number == kControlSection && settingsReadable && entry.data.size() >= kSecretsEnd)
            CarrySettings(entry.data.data(), old);

    const auto failed = [&](int result) {
        ReportStatus(knio_map_engine_status(result), event_, sink_);
        return false;
    };
    for (const Entry& entry : current)
        if (const int result = ixf_delete(cb_, kDictionaryIndex, entry.key.c_str(), entry.number);
            result != kOk)
            return failed(result);
    for (const Entry& entry : replacement)
        if (const int result = ixf_add(cb_, kDictionaryIndex, entry.key.c_str(), entry.number,
                                       entry.data.data(), int(entry.data.size()));
            result != kOk)
            return failed(result);
    if (!CheckRecords(cb_))
        return false;
    headFromDictionaryFile_ = !settingsReadable;
    return true;
}

// The dictionary file must describe the file that the copy was made of. Without the copy's own control
// record only the file's name tells its type: a dictionary of another type would read every record wrongly.
bool knDictCkRbld::MatchesDictionaryFile(const knDictCkRbld& made, const char* dictionary)
{
    const ControlRecord& mine = control_;
    const ControlRecord& theirs = made.control_;
    const std::string data(TextOrEmpty(dataPath_));
    const std::string dct(TextOrEmpty(dictionary));
    const auto endsIn = [&](const ControlRecord& control) {
        return TypeCodeOf(data) == Upper(control.FileKind());
    };
    const auto mismatch = [&](const std::string& path, const ControlRecord& control) {
        Say(Format("file %s has internal file extension %s%c", path.c_str(), control.application,
                   control.file_type));
        Say("Recovery cannot be made unless extensions match");
        return false;
    };
    if (damaged_ == ControlPart)
        return endsIn(theirs) || mismatch(dct, theirs);

    if (std::strncmp(mine.format, theirs.format, sizeof mine.format) != 0) {
        Say(Format("%s file, format %s, doesn't match %s, format %s", dct.c_str(), theirs.format,
                   data.c_str(), mine.format));
        if (mine.IsOld() || theirs.IsOld())
            Say("Recovery can't be made with previous Wendmarrow file format files");
        Say("Contact customer support for help recovering this file");
        return false;
    }
    if (std::strncmp(mine.application, theirs.application, sizeof mine.application) != 0 ||
        AsciiUpper(mine.file_type) != AsciiUpper(theirs.file_type))
        return endsIn(mine) ? mismatch(dct, theirs) : mismatch(data, mine);
    if (std::strncmp(mine.version, theirs.version, sizeof mine.version) != 0) {
        Say(Format("%s file, version %s, doesn't match %s, version %s", dct.c_str(), theirs.version,
                   data.c_str(), mine.version));
        Say(Format("Replace dct file with version %s and try again", mine.version));
        return false;
    }
    return true;
}
