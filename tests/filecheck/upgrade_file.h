// A filled data file of an older dictionary, the newer dictionary that it is upgraded to, and what a user
// keeps in a file as texts, to compare before and after.
#pragma once

#include "base/path.h"
#include "datafile/marks.h"
#include "filecheck/upgrade.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/filecheck/check_file.h"

#include <fstream>
#include <sstream>

namespace kn::test {

inline constexpr short kSpare = 4; // a record type that holds no record

inline std::string Replace(std::string text, std::string_view from, std::string_view to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The dictionary of the checks, with a record type more that stays empty.
inline std::string OldDictionary()
{
    std::ifstream in(std::string(KN_SOURCE_DIR) + "/tests/filecheck/tsk.dict");
    std::stringstream text;
    text << in.rdbuf();
    return text.str() + "\nrecord \"spare\" \"spare number\"\n  field SPARE \"Spare\" numeric 4 key\n  field "
                        "SPNOTE \"Note\" alpha 10\n";
}

// A field added, one dropped, one from 2 to 3 decimals, a short text made long and a long one short.
inline std::string NewDictionary()
{
    std::string text = Replace(OldDictionary(), "K 5.0.10", "K 5.1.2");
    text = Replace(text, "decimals=2 signed commas", "decimals=3 signed commas");
    text = Replace(text, "  field TERMS   \"Terms\"   numeric 2 initial=30\n", "");
    text = Replace(text, "\"Name\"    alpha 30 required",
                   "\"Name\"    alpha 300 long required\n  field EMAIL \"Email\" alpha 40");
    return Replace(text, "\"Remarks\" alpha 600 long", "\"Remarks\" alpha 30");
}

// Everything a user keeps in a file, by record: its fields as texts, its notes and links; and the header
// and the file's settings.
using FileModel = std::map<std::string, Row>;

inline FileModel ModelOf(const char* path = kPath)
{
    FileModel model;
    const OpenFile file(path);
    const xio_file_def definition = file.Definition();
    model["file"] = {{"code", std::to_string(definition.file_code)},
                     {"security", std::string(TextOf(definition.security_id))},
                     {"password", std::string(TextOf(definition.password))},
                     {"locale", std::to_string(definition.locale)},
                     {"version", std::string(TextOf(definition.version))}};
    const auto fields = [&](short kind, short owner) {
        Row row;
        file.ForEachField(
            definition.fields, kind, owner, [&](const xio_fld_def& def, const x_value_def& value) {
                row[def.name] =
                    def.type == FieldType::Alpha && def.long_text ? std::string(TextOrEmpty(value.text))
                    : def.type == FieldType::Alpha || def.type == FieldType::Phone
                        ? std::string(value.alpha)
                        : Format("%.0f|%d|%d-%d-%d|%d:%d", value.num, value.yes_no, value.date.year,
                                 value.date.month, value.date.day, value.time.hour, value.time.minute);
            });
        return row;
    };
    if (knio_rd_header(file, 1, kNoLock) == Status::Ok)
        model["header"] = fields(OwnerKind::Header, 1);
    for (short type = 1; type <= definition.record_types; ++type) {
        int count = 0;
        for (short status = knio_rd_first(file, type, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, type, kPrimaryKey, kNoLock)) {
            Row row = fields(OwnerKind::Record, type);
            file.AddNotesAndLinks(type, row);
            model[Format("%d.%03d", type, ++count)] = row;
        }
    }
    return model;
}

// What the old model becomes in the new dictionary.
inline FileModel Upgraded(FileModel model)
{
    for (auto& [key, row] : model) {
        if (!key.starts_with("1."))
            continue;
        row.erase("TERMS");
        row["EMAIL"] = "";
        row["REMARKS"] = row["REMARKS"].substr(0, 30);
        std::string& balance = row["BALANCE"];
        balance = std::to_string(std::stol(balance.substr(0, balance.find('|'))) * 10) +
                  balance.substr(balance.find('|'));
    }
    model["file"]["version"] = "5.1.2";
    return model;
}

// Which keys of the file are on, by name.
inline Row KeysOf(const char* path = kPath)
{
    Row keys;
    const OpenFile file(path);
    for (short key = 1; key <= file.Definition().keys; ++key) {
        xio_key_def definition{};
        if (knio_get_key_def(file, key, &definition, kFull) == Status::Ok)
            keys[definition.name] = definition.inactive ? "off" : "on";
    }
    return keys;
}

// The checks' file made of a dictionary, as it was made, and the lines that a run then says.
class DictionaryFile : public CheckFile {
protected:
    explicit DictionaryFile(const std::string& dictionary)
    {
        LogInAsAdministrator();
        InstallDictionary("tsk", dictionary);
        MakeFile();
        original = Contents(kPath);
    }

    // Only an operator of full access opens a file that has a password without giving it.
    static void LogInAsAdministrator()
    {
        xs_oper_def administrator{.level = AccessLevel::Unrestricted, .groups = {"PAYROLL"}};
        CopyText(administrator.id, "ADMIN");
        xs_set_oper_def(&administrator);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const Seen& seen : recorder.seen)
            if (seen.kind == check::EventKind::FreeText)
                lines.push_back(seen.text);
        return lines;
    }

    std::string original;
};

class UpgradeFile : public DictionaryFile {
protected:
    UpgradeFile() : DictionaryFile(OldDictionary()) { InstallDictionary("tsk", NewDictionary()); }

    short RunUpgrade(short mode, const char* path = kPath)
    {
        return check::UpgradeDataFile(sink, path, mode, 0);
    }
};

} // namespace kn::test
