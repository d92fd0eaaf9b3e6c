/*
 * Sets up a small ledger and turns formulas typed with bracketed picks into entries the compiler
 * accepts. The constructor writes the dictionary, the job sections and the records; OpenLedger
 * then opens the file, makes the first records current and fills the offers that Load and Offer
 * pass on. Typed replaces each bracket with a marker and the item from Picked, Compile hands the
 * entry to the compiler, and Result evaluates the formula and writes its value as text. Field and
 * notes picks read the ledger, so OpenLedger must come before them.
 */
#include "tests/formula/fixture.h"

#include "datafile/marks.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "formula/detail/data_access.h"
#include "formula/picker_list.h"
#include "platform/sys/internal/profiles.h"
#include "tests/support/root.h"

// Stands in for a pick list, whose handle is the ledger's: the customer, and the invoice as the main group.
short xle_num_groups(short)
{
    return 2;
}

// The group number serves as record type and record id too, which works because both agree in the
// dictionary below. The list handle is passed on as the file, as Compile gives the ledger's own
// handle for the pick list.
void xle_get_group_def(short list, short group, xle_group_def* definition)
{
    *definition = {.number = group,
                   .kind = kn::GroupKind::Record,
                   .sub_number = group,
                   .file = list,
                   .primary = group == 2,
                   .application = "TS",
                   .record_id = group};
}

namespace kn::test {
namespace {

// The same 16 stands in the field table line and in the JOB field's format; the three must change
// together.
constexpr short kJobKind = 16;

// The order of the records gives their numbers, 1 and 2, which kCustomer and kInvoice repeat.
// Numbers are held in units of their last decimal: VAT starts as 175 with one decimal and percent,
// so a formula sees 0.175.
constexpr char kDictionary[] = R"(dictionary TS M 1.0.0 Ledger
    header settings
      field VAT "Tax rate" numeric 4 decimals=1 percent initial=175
    record customer code id=1 notes
      field CODE   Code          alpha 4 key
      field NAME   Name          alpha 20
      field LIMIT  "Credit limit" numeric 7 decimals=2
      field Q1     First         numeric 5
      field Q2     Second        numeric 5
      field Q3     Third         numeric 5
      field SIZE   Size          radio
        item S Small
        item L Large
      field SINCE  Since         date
      field NEVER  Never         date
      field OPENS  Opens         time
      field ACTIVE Active        yes-no
      field STORY  Story         alpha 200 long
    record invoice number id=2
      field CUST   Customer      alpha 4 key
      field NUMBER Number        numeric 3 signed key
      field JOB    Job           alpha 5 format=16
      field AMOUNT Amount        numeric 8 decimals=2 signed
      field RATE   Discount      numeric 5 decimals=2 percent
      key job JOB duplicates file-codes=2)";

// Group 3 and item 25 give 325, which reads as 32.5 with the one decimal that Picked gives the
// item.
void SupplyItem(xf_item_def* item, x_value_def* value, void*)
{
    value->num = 100 * item->group + item->item;
}

} // namespace

FormulaTest::FormulaTest()
    : listener_([this](short, const std::string& text) {
          messages.push_back(text);
          return answer;
      })
{
    InstallSystem();
    UseDateStyle(DateStyle::MonthDayYear);
    PutFile(std::string(kSystemFolder) + R"(\misc\kn.fld)", " 16    job             A M 15 10\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    // The sections split the five characters of a job into two and three: "01100" is site "01" and
    // work order "100".
    const xc_section_def sections[] = {{"site", 0, 2, '-'}, {"work order", 0, 3}};
    xc_put_section_def(kJobKind, 1, &sections[0]);
    xc_put_section_def(kJobKind, 2, &sections[1]);
    const xc_control_def company{.name = "Acme Ltd"};
    xc_put_control_def(&company);

    InstallDictionary("tsm", kDictionary);
    xio_initialize();
    const DataFile file = DataFile::Create(kLedgerPath, "tsm");
    // NEVER is left out to have a date without a value, and SIZE 2 is the second choice, Large.
    // The 120 characters of STORY make a long text.
    file.Add(kCustomer, {{"CODE", "A"},
                         {"NAME", "Abel"},
                         {"LIMIT", "123456"},
                         {"Q1", "10"},
                         {"Q2", "0"},
                         {"Q3", "20"},
                         {"SIZE", "2"},
                         {"SINCE", "1999-01-31"},
                         {"OPENS", "08:30:00"},
                         {"ACTIVE", "1"},
                         {"STORY", std::string(120, 'a')}});
    file.Add(kCustomer, {{"CODE", "B"}, {"NAME", "Baker"}, {"STORY", "brief"}});
    int number = 0;
    // Customer X has no record, so the last invoice has a link that leads nowhere. An amount of
    // -1250 stands for -12.50.
    for (const auto& [customer, job, amount] : {std::tuple("A", "01100", "-1250"),
                                                {"A", "02100", "3000"},
                                                {"A", "01200", "0"},
                                                {"B", "02200", "500"},
                                                {"X", "01100", "10000"}})
        file.Add(kInvoice, {{"CUST", customer},
                            {"NUMBER", std::to_string(++number)},
                            {"JOB", job},
                            {"AMOUNT", amount},
                            {"RATE", "1250"}});
}

// The formulas go first, while the ledger they read is still open. The ledger is closed by hand
// because, as a member, it would otherwise be destroyed only after xio_terminate.
FormulaTest::~FormulaTest()
{
    xf_term_formulas();
    ledger.reset();
    xio_terminate();
}

void FormulaTest::OpenLedger()
{
    ledger = DataFile::Open(kLedgerPath);
    xio_rd_header(*ledger, 1, kNoLock);
    xio_rd_first(*ledger, kCustomer, kPrimaryKey, kNoLock);
    xio_rd_first(*ledger, kInvoice, kPrimaryKey, kNoLock);
    offers = {{.file = *ledger}, {.kind = GroupKind::Items, .number = kItemGroup, .application = "TS"}};
}

// The iDate setting of Windows counts from 0 for month first, hence the minus one. The new style
// counts only once the format has been read again.
void FormulaTest::UseDateStyle(int style)
{
    WriteProfileString("intl", "iDate", std::to_string(style - 1).c_str());
    WriteProfileString("intl", "sDate", "-");
    xd_read_date_format();
}

xf_entry_item FormulaTest::Picked(const std::string& what)
{
    xf_entry_item item{.application = "TS"};
    if (what == "notes")
        return {.kind = EntryItemKind::Notes,
                .file = *ledger,
                .number = kCustomer,
                .record_id = 1,
                .application = "TS"};
    if (what == "item")
        return {.kind = EntryItemKind::ApplicationItem,
                .number = kItemGroup,
                .id = 25,
                .type = FieldType::Numeric,
                .decimals = 1,
                .length = 4,
                .text = "Hours",
                .application = "TS"};
    if (what.starts_with("system "))
        return {.kind = EntryItemKind::SystemField, .number = static_cast<short>(ParseInt(what.substr(7)))};
    if (what.starts_with('@')) {
        const bool design = what[1] == '*';
        item = {.kind = EntryItemKind::Formula,
                .number = design ? FormulaScope::Design : FormulaScope::Public};
        CopyText(item.text, what.substr(1 + design));
    } else if (what.size() == 4 && what[2] == ' ') {
        // The id is a single digit: "ZZ 1" is function 1 of application ZZ.
        item = {.kind = EntryItemKind::LibraryFunction, .id = static_cast<short>(what[3] - '0')};
        CopyText(item.application, what.substr(0, 2));
    } else {
        // Without a '.' or '<' the end is the size of the string, where std::string yields a null
        // character. The comparisons with what[end] below then simply fail.
        const size_t end = std::min(what.find_first_of(".<"), what.size());
        item.file = *ledger;
        item.id = ledger->Field(what.substr(0, end));
        const xio_fld_def field = formula::FieldDef(item.file, item.id);
        item.kind =
            field.owner_kind == OwnerKind::Header ? EntryItemKind::HeaderField : EntryItemKind::RecordField;
        item.number = field.owner;
        item.record_id = field.owner_kind == OwnerKind::Header ? 0 : field.owner;
        // "JOB.2" gives part 2. Without a part, a choice field gets 1 and other fields 0.
        item.key_part = what[end] == '.' ? what[end + 1] - '0' : IsChoice(field.type);
        // In "NAME<CUST" the field is NAME and the link is CUST.
        item.link_field = what[end] == '<' ? ledger->Field(what.substr(end + 1)) : 0;
    }
    return item;
}

xf_entry_state FormulaTest::Typed(std::string_view source, std::string_view name)
{
    // The lambda captures nothing, so it can serve as a plain function pointer; that is why
    // designFormulas is static. An unknown name yields 0.
    xf_entry_state entry{
        .find_design_formula = [](const char* wanted, xf_entry_state*) { return designFormulas[wanted]; }};
    std::string text;
    // Each round takes the text up to a bracket and drops the source through its ']'. "1 + [Q1] *
    // 2" leaves " * 2", which is added after the loop.
    for (size_t open; (open = source.find('[')) != source.npos; source.remove_prefix(source.find(']') + 1)) {
        entry.items.push_back(Picked(std::string(source.substr(open + 1, source.find(']') - open - 1))));
        text += std::string(source.substr(0, open)) + kItemMarker + static_cast<char>(entry.items.size());
    }
    CopyText(entry.text, text += source);
    CopyText(entry.name, name);
    return entry;
}

short FormulaTest::Compile(xf_entry_state& entry)
{
    entry.pick_list = ledger ? *ledger : short{0};
    return xf_compile_formula(&entry) ? entry.formula : short{0};
}

short FormulaTest::Compile(std::string_view source, std::string_view name)
{
    xf_entry_state entry = Typed(source, name);
    EXPECT_NE(Compile(entry), 0) << source << ": mistake " << entry.error_number << " at "
                                 << entry.error_position;
    // EXPECT_NE only records the failure, and the ASSERT macros cannot be used in a function that
    // returns a value. Throwing keeps a test from going on with formula 0.
    if (entry.formula == 0)
        throw std::runtime_error("the formula was refused");
    return entry.formula;
}

void FormulaTest::Define(std::string_view name, std::string_view source)
{
    xf_entry_state entry = Typed(source, name);
    // Starting from the stored formula of that name lets a second Define replace it.
    entry.formula = xf_load_formula(entry.name, nullptr);
    ASSERT_NE(Compile(entry), 0) << source << ": mistake " << entry.error_number;
    ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, entry.formula), 1) << name;
    xf_free_formula(entry.formula);
}

// The request points into offers, so anything added to that vector afterwards calls for a new
// request.
xf_put_file_def FormulaTest::Offer(short formula)
{
    return {.formula = formula, .file_count = static_cast<short>(offers.size()), .files = offers.data()};
}

short FormulaTest::Load(const char* name)
{
    xf_put_file_def request = Offer();
    return xf_load_formula(name, &request);
}

std::string FormulaTest::Result(short formula)
{
    if (formula == 0 || xf_status(formula) != FormulaStatus::Ok)
        return Format("status %d", xf_status(formula));
    xf_formula_def definition;
    xf_get_formula_def(formula, &definition);
    x_value_def value{};
    xf_eval_formula(formula, nullptr, SupplyItem, nullptr, &value, 0);
    switch (definition.type) {
    // Twelve digits hide the binary remainder of decimal fractions, so 0.1 + 0.2 shows as 0.3.
    case FieldType::Numeric: return Format("%.12g", value.num);
    case FieldType::YesNo: return value.yes_no ? "yes" : "no";
    case FieldType::Date: return Format("%04d-%02d-%02d", value.date.year, value.date.month, value.date.day);
    case FieldType::Time:
        return Format("%d:%02d:%02d", value.time.hour, value.time.minute, value.time.second);
    // The value starts out zeroed, so text is null unless the evaluation set it, and the result is
    // then in alpha.
    default: return value.text ? value.text : value.alpha;
    }
}

} // namespace kn::test
