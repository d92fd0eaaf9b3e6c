#include "install/knsetup/knsetup.h"

#include "install/knsetup/catalogue_file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>

using namespace kn;
using namespace kn::install;

namespace {

std::string InMiscFolder(const char* systemFolder, std::string_view name)
{
    return JoinPath(JoinPath(TextOrEmpty(systemFolder), "misc"), name);
}

void MergeInto(const char* systemFolder, const CatalogueKind& kind, CatalogueFile additions)
{
    const std::string path = InMiscFolder(systemFolder, "kn");
    auto catalogue = additions.IsEmpty() ? std::nullopt : CatalogueFile::Read(kind, path);
    if (!catalogue)
        return;
    catalogue->Merge(std::move(additions));
    catalogue->Write(path);
}

void WriteReducedCopy(const char* systemFolder, const CatalogueKind& kind,
                      const std::function<void(CatalogueFile&)>& reduce)
{
    auto catalogue = CatalogueFile::Read(kind, InMiscFolder(systemFolder, "kn"));
    if (!catalogue || catalogue->IsEmpty())
        return;
    reduce(*catalogue);
    catalogue->Write(InMiscFolder(systemFolder, "knnew"));
}

bool FieldBelongsTo(std::string_view line, std::string_view application)
{
    constexpr size_t kOwnerColumn = 4, kCodeLength = 2;
    return !Trim(application).empty() && line.size() > kOwnerColumn &&
           line.substr(kOwnerColumn, kCodeLength) == application.substr(0, kCodeLength);
}

} // namespace

int32_t KND_MergeFiles(const char* systemFolder, const char* sourceFolder, const char* sourceName)
{
    const std::string source = JoinPath(TextOrEmpty(sourceFolder), TrimLeft(TextOrEmpty(sourceName), "\\"));
    for (const CatalogueKind* kind : {&kApplications, &kFileTypes, &kFields})
        if (auto additions = CatalogueFile::Read(*kind, source))
            MergeInto(systemFolder, *kind, std::move(*additions));
    return 0;
}

int32_t KND_TgtMergeDST(const char* systemFolder, const char*, const char* line)
{
    CatalogueFile additions(kInterfaces);
    additions.AddLines(TextOrEmpty(line));
    MergeInto(systemFolder, kInterfaces, std::move(additions));
    return 0;
}

int32_t KND_RemoveFileEntries(const char* systemFolder, const char* application)
{
    const std::string_view code = TextOrEmpty(application);
    WriteReducedCopy(systemFolder, kApplications,
                     [&](CatalogueFile& file) { file.RemoveKey(kApplications.keyOf(code)); });
    WriteReducedCopy(systemFolder, kFields, [&](CatalogueFile& file) {
        file.RemoveLines([&](std::string_view line) { return FieldBelongsTo(line, code); });
    });
    return 0;
}

int32_t KND_RemoveFldFileEntries(const char* systemFolder, const char*, int32_t field)
{
    WriteReducedCopy(systemFolder, kFields, [&](CatalogueFile& file) { file.RemoveKey(field); });
    return 0;
}

namespace {

void AppendText(const char* path, std::string_view text)
{
    const File file(TextOrEmpty(path), GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
    std::ignore = file.Append(AsBytes(text));
}

} // namespace

// Each directory is listed once, as a line of its own.
int32_t KND_WriteKNDIR(const char* path, const char* text)
{
    const std::string folder(TextOrEmpty(text));
    const std::string list = ReadWholeFile(TextOrEmpty(path)).value_or("");
    if (std::ranges::any_of(SplitLines(list),
                            [&](std::string_view line) { return EqualNoCase(line, folder); }))
        return 0;
    // A list edited by hand may lack its last line break, and the new line would join that one.
    const bool lastLineOpen = !list.empty() && !list.ends_with('\n');
    AppendText(path, (lastLineOpen ? "\r\n" : "") + folder + "\r\n");
    return 0;
}

// The drive file holds records of a fixed length, which a line break of its own would shift.
int32_t KND_WriteKNDRV(const char* path, const char* text)
{
    AppendText(path, std::string(TextOrEmpty(text)) + "\r\n");
    return 0;
}

void KND_Format_Path_Name_Text(char* text)
{
    constexpr size_t kKept = 24, kDots = 3;
    if (const size_t length = TextOrEmpty(text).size(); length >= kKept + kDots)
        std::fill(std::fill_n(text + kKept, kDots, '.'), text + length, ' ');
}

int32_t KND_Version(char* version)
{
    constexpr std::string_view kVersion = "5.0.9";
    CopyText({version, kVersion.size() + 1}, kVersion);
    return kVersion.size();
}

int32_t KND_ValidOS()
{
    return 0;
}
