// Each statement adds to the header, record type or field before it, so offsets and counts are known as it
// goes.
#include "tools/dctc/compiler.h"

#include "datafile/dictionary.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "recmgr/file_format.h"
#include "tools/dctc/statement.h"

#include <cmath>

namespace kn::dctc {
namespace {

using namespace datafile;

// In the order of kn::FieldType.
constexpr std::string_view kTypeNames[] = {"alpha", "numeric", "yes-no", "date", "time",
                                           "phone", "ssn",     "radio",  "list", "combo"};
// The widest a primary key may be, as the summed text widths of its fields. AddKey hands
// CountKeyField a different limit for alternate keys.
constexpr int kMaxKeyText = 99;
// The ceiling for options without a narrower range. Their values are kept in a short, to which
// Statement::Number casts after its check.
constexpr int kAnyWord = INT16_MAX;

// Takes the options that belong to the field's type. An option of another type stays among the
// words of the line, where End refuses it.
void ReadTypeOptions(Statement& line, xio_fld_def& field)
{
    switch (field.type) {
    case FieldType::Alpha:
        line.Option("long", field.long_text);
        line.Option("right", field.right_justify);
        line.Option("capitals", field.capitals);
        line.Option("name-format", mark::NameFormat(field));
        line.Option("custom-list", field.custom_list);
        line.Option("list-default", field.list_default);
        line.Option("stamp", field.stamp_operator);
        break;
    case FieldType::Numeric:
        // A number has no more decimals than digits: a length of 2 allows up to 2, a length of 20
        // up to 15. This needs the length, which AddField reads before the options.
        line.Option("decimals", field.decimals, std::min<int>(field.length, 15));
        line.Option("signed", field.is_signed);
        line.Option("percent", mark::Percent(field));
        line.Option("commas", mark::Commas(field));
        line.Option("show-zero", mark::ShowZero(field));
        line.Option("no-zero", mark::NoZero(field));
        // Sets the same member as an alpha field's custom-list, so ReadFieldOptions treats both
        // alike when it decides on the key format.
        line.Option("list-index", field.custom_list);
        // The names count from 1: flag-1, flag-2 and flag-4. Index 2 has no option here, so a
        // flag-3 in the source is left over and refused.
        for (const int flag : {0, 1, 3})
            line.Option(Format("flag-%d", flag + 1), field.numeric_flags[flag]);
        break;
    case FieldType::Date:
        line.Option("month-year", field.month_year);
        line.Option("stamp", field.stamp_date);
        if (line.TakeOption("month-day"))
            mark::DateStyle(field) = mark::kMonthAndDay;
        break;
    case FieldType::Time:
        line.Option("elapsed", field.elapsed);
        line.Option("time-option", mark::TimeOption(field));
        line.Option("stamp", field.stamp_time);
        break;
    default: break;
    }
    mark::Stamped(field) = field.stamp_operator || field.stamp_date || field.stamp_time;
}

// Shared by headers, record types and fields. The caller sets the highest options value: two bits
// for headers and fields, four for record types.
void ReadVisibility(Statement& line, auto& definition, int highestOptions)
{
    line.Option("hidden", definition.hidden);
    line.Option("countries", definition.country_mask, 0b11'1111'1111);
    // Visible gives 1 and hidden gives 0 unless an options value replaces it, so hidden has to be
    // read first.
    definition.display_mode = !definition.hidden;
    line.Option("options", definition.display_mode, highestOptions);
}

void ReadFieldOptions(Statement& line, xio_fld_def& field)
{
    line.Option("key", mark::KeyField(field));
    line.Option("required", mark::Required(field));
    line.Option("must-exist", mark::MustExist(field));
    line.Option("must-be-empty", mark::MustBeEmpty(field));
    line.Option("audit-only", mark::AuditOnly(field));
    line.Option("customizable", mark::Customizable(field));
    line.Option("user-defined", mark::UserDefined(field));
    line.Option("lower-case-allowed", mark::LowerCaseAllowed(field));
    line.Option("blank-key-allowed", mark::BlankKeyAllowed(field));
    line.Option("print-format", mark::PrintFormat(field), 15);
    line.Option("format", field.key_format, 1023);
    line.Option("part", field.key_part, 15);
    ReadVisibility(line, field, 0b11);
    ReadTypeOptions(line, field);
    // Depends on custom_list, which ReadTypeOptions may set, hence the order. With format=12 and
    // no custom list the field uses the format, and uses-format=0 still turns that off.
    field.uses_key_format = field.key_format != 0 && !field.custom_list;
    line.Option("uses-format", field.uses_key_format);
    // Option leaves its member alone when the line lacks the option, so the natural length stands
    // unless a width is given.
    field.display_length = NaturalDisplayLength(field);
    line.Option("width", field.display_length, kMaxDisplayLength);
}

// Holds the dictionary while its statements arrive. Add takes them in source order; Finish closes
// what the last ones left open and moves the result out, so one Compiler serves one source.
class Compiler {
public:
    void Add(Statement& line)
    {
        const std::string word = line.Next("a statement");
        // Describe fills the format, so an empty one means that no dictionary statement has come
        // yet. The two sides differ when another statement comes first and also when a second
        // dictionary statement comes later.
        line.Require((word == "dictionary") == (control_.format[0] == '\0'),
                     "\"dictionary\" must be the first statement, and only that");
        const auto statement = std::ranges::find(kStatements, word, &Kind::name);
        line.Require(statement != std::end(kStatements), '"' + word + "\" is not a statement");
        // Any statement but an item ends the item list before it. This has to precede the handler,
        // because FinishItems looks at the last field and AddField would put a new one there.
        if (word != "item")
            FinishItems();
        (this->*statement->add)(line);
        line.End();
        line.Require(dictionary_.headers.size() <= kMaxHeaders, "too many headers");
        line.Require(dictionary_.records.size() + dictionary_.keys.size() <= kMaxRecordTypesAndKeys,
                     "too many record types and keys");
    }

    static std::vector<std::string_view> Statements()
    {
        std::vector<std::string_view> names;
        for (const Kind& kind : kStatements)
            names.push_back(kind.name);
        return names;
    }

    Dictionary Finish()
    {
        FinishItems();
        FinishOwner();
        if (dictionary_.fields.empty())
            throw SourceError(1, "a dictionary needs a header or a record type");
        control_.headers = static_cast<short>(dictionary_.headers.size());
        control_.record_types = static_cast<short>(dictionary_.records.size());
        control_.keys = static_cast<short>(dictionary_.keys.size());
        control_.fields = static_cast<short>(dictionary_.fields.size());
        control_.initial_texts_size = static_cast<short>(dictionary_.initialTexts.size());
        return std::move(dictionary_);
    }

private:
    struct Kind {
        std::string_view name;
        void (Compiler::*add)(Statement&);
    };
    static const Kind kStatements[6];

    void Describe(Statement& line)
    {
        CopyText(control_.format, kCurrentFormat);
        line.NextInto("the application's code", control_.application);
        // A size of 2 leaves room for one letter and the ending zero, and Next refuses an empty
        // word, so there is a first character to take.
        control_.file_type = line.Next("the file-type letter", 2)[0];
        line.NextInto("the version", control_.version);
        line.NextInto("the description", control_.description);
        line.Option("file-code", control_.file_code, kAnyWord);
        line.Option("country", control_.code_word, kAnyWord);
    }

    template <class Owner>
    Owner& BeginOwner(Statement& line, std::vector<Owner>& owners, int highestOptions)
    {
        // Comes before the new owner is added: FinishOwner checks the last one in the vectors, and
        // ownerLine_ still names its line.
        FinishOwner();
        ownerLine_ = line.Line();
        Owner& owner = owners.emplace_back();
        // Fields are numbered from 1 through the whole dictionary: after 7 fields, the new owner's
        // first is 8.
        owner.first_field = static_cast<short>(dictionary_.fields.size() + 1);
        line.NextInto("the description", owner.name);
        if constexpr (std::is_same_v<Owner, knio_rec_entry>)
            line.NextInto("the primary key's description", owner.key_name);
        line.Option("audit", mark::Audited(owner));
        line.Option("custom-fields", mark::CustomFields(owner));
        ReadVisibility(line, owner, highestOptions);
        return owner;
    }

    void AddHeader(Statement& line)
    {
        // Once a record type exists, AddField and FinishOwner look at record types alone, so a
        // later header would get no fields.
        line.Require(dictionary_.records.empty(), "headers come before record types");
        BeginOwner(line, dictionary_.headers, 0b11);
    }

    void AddRecordType(Statement& line)
    {
        knio_rec_entry& type = BeginOwner(line, dictionary_.records, 0b1111);
        line.Option("id", mark::Identifier(type), kAnyWord);
        line.Option("link", mark::LinkId(type), kAnyWord);
        line.Option("notes", mark::KeepsNotes(type));
        line.Option("attachments", mark::HasAttachments(type));
    }

    // Runs when the next owner begins and once at the end. A record type's length is final only
    // then, because the serials of its alternate keys are added after its fields.
    void FinishOwner()
    {
        // An empty statement that lends its line number to the error messages.
        const Statement owner(ownerLine_, "");
        if (!dictionary_.records.empty()) {
            knio_rec_entry& type = dictionary_.records.back();
            mark::DataFieldCount(type) = static_cast<short>(type.field_count - type.key_field_count);
            type.data_length = static_cast<short>(type.length - type.key_length);
            owner.Require(type.key_field_count > 0, "a record type needs a key field");
            owner.Require(mark::DataFieldCount(type) > 0 || mark::CustomFields(type),
                          "a record type needs a field outside its key");
        } else if (!dictionary_.headers.empty()) {
            owner.Require(dictionary_.headers.back().field_count > 0, "a header needs a field");
        }
    }

    void AddField(Statement& line)
    {
        line.Require(ownerLine_ != 0, "a field needs a header or a record type before it");
        line.Require(dictionary_.fields.size() < kMaxFields, "too many fields");
        const bool inRecord = !dictionary_.records.empty();
        xio_fld_def field{};
        field.owner_kind = inRecord ? OwnerKind::Record : OwnerKind::Header;
        field.owner = static_cast<short>(inRecord ? dictionary_.records.size() : dictionary_.headers.size());

        CopyText(field.name, ToUpper(line.Next("the field's name", sizeof field.name)));
        // The search covers the whole dictionary and ignores case, so two owners cannot both have
        // a field of the same name.
        line.Require(FieldNamed(field.name) == 0, "there is a field " + std::string(field.name) + " already");
        line.NextInto("the description", field.description);
        const std::string type = line.Next("the type");
        // The position in kTypeNames is the type's value. An unknown name gives the position past
        // the end, which the next line refuses.
        field.type = static_cast<short>(std::ranges::find(kTypeNames, type) - kTypeNames);
        line.Require(field.type < std::ssize(kTypeNames), '"' + type + "\" is not a type");
        if (field.type == FieldType::Alpha || field.type == FieldType::Numeric)
            field.length = line.Number("the length", line.Next("the length"), kMaxLongText);
        ReadFieldOptions(line, field);
        ReadInitial(line, field);
        line.Require(knio_check_field_def(dictionary_, field, false) == Status::Ok,
                     "the length or the width is out of range");
        // A numeric field of length 3 can begin with 999 but not with 1000.
        line.Require(field.type != FieldType::Numeric || field.initial < std::pow(10, field.length),
                     "the initial value has more digits than the field");
        if (IsChoice(field.type))
            choiceLine_ = line.Line();

        if (inRecord) {
            // Place comes first: JoinRecordType expects the field to be counted and its storage to
            // be part of the record's length.
            Place(line, dictionary_.records.back(), field);
            JoinRecordType(line, dictionary_.fields.back());
        } else {
            line.Require(!mark::KeyField(field), "a header has no key");
            Place(line, dictionary_.headers.back(), field);
        }
    }

    void ReadInitial(Statement& line, xio_fld_def& field)
    {
        // A choice field begins with an item's number, which FinishItems checks later. For types
        // that are neither here nor alpha, the option stays in the line and End refuses it.
        if (field.type == FieldType::Numeric || field.type == FieldType::YesNo || IsChoice(field.type))
            return line.Option("initial", field.initial, field.type == FieldType::YesNo ? 1 : kAnyWord);
        const auto text = field.type == FieldType::Alpha ? line.TakeOption("initial") : std::nullopt;
        if (!text)
            return;
        if (HasInitialText(field)) {
            line.Require(std::ssize(*text) <= field.length, "the initial text is longer than the field");
            // The field keeps the length alone, and the texts are joined in field order without
            // separators: after a first text of 5 characters, the second begins at offset 5.
            field.initial = static_cast<short>(text->size());
            dictionary_.initialTexts += *text;
            line.Require(dictionary_.initialTexts.size() <= kAnyWord, "the initial texts are too long");
        } else {
            line.Require(text->size() == 1, "a record's alpha field can begin with one character only");
            // The cast to an unsigned byte keeps characters above 127 positive: 0xE9 becomes 233,
            // not -23.
            field.initial = static_cast<uint8_t>((*text)[0]);
        }
    }

    void Place(const Statement& line, auto& owner, const xio_fld_def& field)
    {
        // The owner's length so far is the new field's offset. With 20 bytes taken and a storage
        // of 8, this field begins at 20 and the next at 28.
        dictionary_.fields.push_back(knio_build_full_field(field, owner.length));
        ++owner.field_count;
        Lengthen(line, owner, dictionary_.fields.back().storage);
    }

    static void Lengthen(const Statement& line, auto& owner, short bytes)
    {
        owner.length += bytes;
        line.Require(owner.length <= kMaxRecordLength, "the record is too long");
    }

    void JoinRecordType(const Statement& line, const knio_fld_entry& field)
    {
        knio_rec_entry& type = dictionary_.records.back();
        line.Require(dictionary_.keys.empty() || dictionary_.keys.back().record_type != field.owner,
                     "a record type's fields come before its keys");
        if (!mark::KeyField(field))
            return;
        // Place has already counted this field, so the counts agree only while the type has
        // nothing but key fields. For key, data, key they are 2 and 3, and the third field is
        // refused.
        line.Require(++type.key_field_count == type.field_count, "key fields come first");
        type.key_length = type.length;
        int width = 0;
        // The width is summed afresh for each new key field. The type is the last owner and has
        // just key fields so far, so the last field_count fields are its key.
        for (const knio_fld_entry& keyField : std::span(dictionary_.fields).last(type.field_count))
            CountKeyField(line, keyField, width);
    }

    static void CountKeyField(const Statement& line, const knio_fld_entry& field, int& width,
                              int widest = kMaxKeyText)
    {
        line.Require(!field.long_text, "a long text cannot be in a key");
        width += knio_key_text_width(field);
        line.Require(width <= widest, Format("the key is longer than %d characters", widest));
    }

    void AddItem(Statement& line)
    {
        const int number = static_cast<int>(dictionary_.fields.size());
        line.Require(number > 0 && IsChoice(dictionary_.Field(number).type),
                     "an item needs a choice field before it");
        ItemList items = dictionary_.itemLists[number];
        items.push_back({line.Next("the code", kItemCodeSize), line.Next("the description", kItemTextSize)});
        line.Require(std::ssize(items) <= MaxItems(dictionary_.Field(number).type), "too many items");
        dictionary_.SetItems(number, std::move(items));
    }

    // The item that a choice field begins with is known once its items end.
    void FinishItems()
    {
        // Carries the choice field's line, as the mistake belongs there and not to the statement
        // that ended the list. Clearing choiceLine_ makes further calls do nothing until the next
        // choice field.
        const Statement choice(choiceLine_, "");
        choiceLine_ = 0;
        const int number = static_cast<int>(dictionary_.fields.size());
        // An initial value of 4 with three items is refused; 0 passes even without items.
        if (choice.Line() != 0)
            choice.Require(dictionary_.Field(number).initial <= dictionary_.Field(number).items,
                           Format("the field has no item %d", dictionary_.Field(number).initial));
    }

    void AddKey(Statement& line)
    {
        line.Require(!dictionary_.records.empty(), "a key needs a record type before it");
        knio_rec_entry& type = dictionary_.records.back();
        line.Require(!mark::CustomFields(type),
                     "a record type with custom fields cannot have alternate keys");
        knio_key_entry& key = dictionary_.keys.emplace_back();
        key.record_type = static_cast<short>(dictionary_.records.size());
        line.NextInto("the description", key.name);
        line.Option("duplicates", key.duplicates);
        line.Option("skip-blank", key.skip_blank);
        line.Option("inactive", key.inactive);
        line.Option("file-codes", key.file_code_mask, kAnyWord);

        int width = 0;
        // The options have been taken out by now, so the remaining words are field names, and at
        // least one is required. A misspelt option is reported as an unknown field.
        do {
            const std::string name = line.Next("a field");
            const short field = FieldNamed(name);
            // One comparison refuses two mistakes: FieldNamed gives 0 for an unknown name and a
            // number below first_field for a field of an earlier owner.
            line.Require(field >= type.first_field, "the record type has no field " + name);
            line.Require(key.key_field_count < kMaxKeyFields, "too many fields in the key");
            CountKeyField(line, dictionary_.Field(field), width, recmgr::kMaxKeyLength - 1);
            key.key_fields[key.key_field_count++] = field;
        } while (!line.Empty());

        if (key.duplicates) {
            // The serial goes behind what the record holds so far: at a length of 120 it sits at
            // offset 120, and the record grows by kSerialSize.
            key.serial_offset = type.length;
            Lengthen(line, type, kSerialSize);
        }
    }

    short FieldNamed(std::string_view name) const
    {
        for (short number = 1; dictionary_.HasField(number); ++number)
            if (EqualNoCase(dictionary_.Field(number).name, name))
                return number;
        return 0;
    }

    Dictionary dictionary_;
    // Refers into dictionary_, so a copied Compiler would still write to the control record of the
    // one it was copied from.
    ControlRecord& control_ = dictionary_.control;
    int ownerLine_ = 0;
    int choiceLine_ = 0; // of the choice field whose items may follow
};

const Compiler::Kind Compiler::kStatements[6] = {
    {"dictionary", &Compiler::Describe},  {"header", &Compiler::AddHeader},
    {"record", &Compiler::AddRecordType}, {"field", &Compiler::AddField},
    {"item", &Compiler::AddItem},         {"key", &Compiler::AddKey},
};

} // namespace

std::vector<std::string_view> Statements()
{
    return Compiler::Statements();
}

Dictionary Compile(std::string_view source)
{
    Compiler compiler;
    // Blank lines and comment lines are counted before they are skipped, so an error's number is
    // that of the line in the source.
    for (int number = 1; const std::string_view line : SplitLines(source))
        if (Statement statement(number++, line); !statement.Empty())
            compiler.Add(statement);
    return compiler.Finish();
}

} // namespace kn::dctc
