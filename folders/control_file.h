// The settings of one company in memory; docs/company-folders.md has the file. Kind keys and
// application codes are matched without regard to case.
#pragma once

#include "folders/control_records.h"
#include "platform/sys/bytes.h"
#include "platform/sys/cstring.h"

#include <array>
#include <map>
#include <optional>

namespace kn {

class File;

enum class ControlFileStatus {
    Ok = 0,
    CannotOpenForReading = 1,
    Older = 2,
    Newer = 3,
    CannotOpenForWriting = 5,
    ReadFailed = 7,
    HeaderReadFailed = 8,
    WriteFailed = 9,
    TooShort = 10, // also for counts that cannot be true
};

} // namespace kn

class knControlFile {
public:
    static constexpr std::string_view kVersion = "1.3";

    // The contents of a new file.
    void Reset();
    // Reads any version from "1.0". After a failure the settings are as they were.
    kn::ControlFileStatus Read(const kn::File& file);
    // Writes the current version over what the file holds. After a failure that is put back.
    kn::ControlFileStatus Write(const kn::File& file) const;

    xc_control_def& Record() { return record_; }

    const xc_file_def* FindLocation(std::string_view kind) const;
    // An entry with neither a directory nor the may-be-named flag is removed.
    void PutLocation(const xc_file_def& location);

    // Zeros when there is none.
    void GetSectionDef(short field, short section, xc_section_def* definition) const;
    // Null, or one with neither a description nor a width, removes an existing definition.
    void PutSectionDef(short field, short section, const xc_section_def* definition);

    const xc_interface_def* FindInterface(std::string_view application, std::string_view target) const;
    void PutInterface(const xc_interface_def& interface);
    void RemoveInterface(std::string_view application, std::string_view target);

    bool AltKeyActive(const char* code, short key) const;
    void SetAltKeyActive(const char* code, short key, bool active);

    void GetCustomList(short number, CString& text) const;
    // An empty text removes the list.
    void PutCustomList(short number, const CString& text);

private:
    struct AltKey {
        char code[4];
        short key;
    };

    struct Section {
        short field;
        short section;
        xc_section_def definition;
    };

    bool Decode(kn::ByteView bytes);
    std::optional<kn::Bytes> Encode() const;

    xc_control_def record_{};
    std::array<uint8_t, 50> reserved_{};
    std::vector<xc_file_def> locations_;
    std::vector<AltKey> altKeys_;
    std::vector<xc_interface_def> interfaces_;
    std::vector<Section> sections_;
    std::map<short, std::string> customLists_;
};
