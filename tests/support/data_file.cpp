/*
 * Gives tests data files and dictionaries through the xio_ calls, with every value passed as text
 * in a Row. Dictionaries are compiled or copied into the dictionaries folder first; DataFile then
 * creates or opens a file and turns a bad status into an exception. Records pass through the
 * file's record buffer: Add and Read reset it and fill it with Put, and Record and Get read back
 * what it holds.
 */
#include "tests/support/data_file.h"

#include "base/path.h"
#include "datafile/detail/values.h"
#include "platform/sys/text.h"
#include "tests/support/root.h"
#include "tools/dctc/compiler.h"

#include <cstdio>

namespace kn::test {
namespace {

std::string DictionaryPath(std::string_view name)
{
    return knPath::Dictionaries(name).str() + ".dct";
}

} // namespace

std::string DictionaryImage(std::string_view source)
{
    return std::string(AsText(EncodeDictionaryFile(dctc::Compile(source))));
}

void InstallDictionary(std::string_view name, std::string_view source)
{
    PutFile(DictionaryPath(name), DictionaryImage(source));
}

void InstallBuiltDictionary(std::string_view name)
{
    PutBuiltFile(DictionaryPath(name), "dict/" + std::string(name) + ".dct");
}

// Throwing here means that a DataFile is never handed out for a file that failed to open.
DataFile::DataFile(short status, short file, std::string_view name) : file_(file)
{
    if (status != Status::Ok)
        throw std::runtime_error(Format("status %d for ", status) + std::string(name));
}

DataFile DataFile::Create(std::string_view path, std::string_view dictionary, short share, short locale)
{
    xio_initialize();
    xio_create_def create{.share = share, .locale = locale};
    CopyText(create.path, path);
    CopyText(create.dictionary, dictionary);
    const short status = xio_create_file(&create);
    return {status, create.file, path};
}

DataFile DataFile::Open(std::string_view path, short share)
{
    xio_initialize();
    xio_open_def open{.share = share};
    CopyText(open.path, path);
    const short status = xio_open_file(&open);
    return {status, open.file, path};
}

DataFile DataFile::OpenDictionary(std::string_view name, bool readOnly)
{
    xio_initialize();
    xio_open_dict_def open{.read_only = readOnly};
    CopyText(open.path, name);
    const short status = xio_open_dictionary(&open);
    return {status, open.file, name};
}

void DataFile::Close()
{
    // The number leaves file_ before the file is closed, so a later Close, such as the
    // destructor's, asks about 0 and not about the old number.
    if (const short file = std::exchange(file_, 0); xio_file_open(file))
        xio_cls_file(file);
}

short DataFile::Field(const std::string& name) const
{
    const short field = xio_num(file_, OwnerKind::Any, 0, name.c_str());
    if (field == 0)
        throw std::runtime_error("no field " + name);
    return field;
}

std::string DataFile::Get(const std::string& name) const
{
    xio_fld_def field;
    xio_get_fld_def(file_, Field(name), &field, kBrief);
    x_value_def value{};
    xio_get_field(file_, 0, Field(name), &value);
    switch (field.type) {
    case FieldType::Alpha:
    // Long text is reached through a pointer, short text lies in the value itself.
    case FieldType::Phone: return field.long_text ? value.text : value.alpha;
    case FieldType::YesNo: return std::to_string(value.yes_no);
    case FieldType::Date: return Format("%04d-%02d-%02d", value.date.year, value.date.month, value.date.day);
    case FieldType::Time:
        return Format("%02d:%02d:%02d", value.time.hour, value.time.minute, value.time.second);
    default: return Format("%.0f", value.num);
    }
}

void DataFile::Put(const Row& values) const
{
    // The pair is copied so that text.data() is writable; the pointer in the value is good only
    // until the end of this round, after xio_put_field.
    for (auto [name, text] : values) {
        // Each type takes its own part.
        x_value_def value{.text = text.data(), .num = ParseDouble(text), .yes_no = text == "1"};
        CopyText(value.alpha, text);
        std::sscanf(text.c_str(), "%hd-%hd-%hd", &value.date.year, &value.date.month, &value.date.day);
        // A text of another form just stops matching: "1999-12-31" fills the hour with 1999 and
        // ends at the dash, while the date above took 1999, 12 and 31.
        std::sscanf(text.c_str(), "%hd:%hd:%hd", &value.time.hour, &value.time.minute, &value.time.second);
        xio_put_field(file_, 0, Field(name), &value);
    }
}

Row DataFile::Record(short recordType) const
{
    xio_rec_def type;
    xio_get_rec_def(file_, recordType, &type, kBrief);
    Row row;
    for (const int number : datafile::FieldsOf(type)) {
        xio_fld_def field;
        xio_get_fld_def(file_, static_cast<short>(number), &field, kBrief);
        row[field.name] = Get(field.name);
    }
    return row;
}

short DataFile::Add(short recordType, const Row& values) const
{
    // Fields that the row does not name keep what this puts in the buffer, not values of an
    // earlier record.
    xio_init_record(file_, recordType);
    Put(values);
    return xio_wr_record(file_, recordType, nullptr);
}

short DataFile::Read(short recordType, const Row& values, short key, short lock) const
{
    xio_init_record(file_, recordType);
    // The row supplies the values to look up, so it should name the fields of the chosen key.
    Put(values);
    return xio_rd_record(file_, recordType, key, lock);
}

void CreateWith(std::string_view path, std::string_view dictionary, short recordType,
                std::initializer_list<Row> rows)
{
    // The file closes when this goes out of scope, also when a record is refused and the loop
    // throws.
    const DataFile file = DataFile::Create(path, dictionary);
    for (const Row& row : rows)
        if (const short status = file.Add(recordType, row); status != Status::Ok)
            throw std::runtime_error(Format("status %d adding to ", status) + std::string(path));
}

} // namespace kn::test
