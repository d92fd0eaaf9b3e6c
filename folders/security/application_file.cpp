#include "folders/security/detail/application_file.h"

#include "base/errors.h"
#include "base/path.h"
#include "folders/security.h"
#include "platform/sys/paths.h"
#include "screen/message_box.h"

using namespace kn;

namespace {

constexpr size_t kHeaderSize = 33;
constexpr size_t kApplicationWidth = 4;

std::string Scrambled(std::string text)
{
    xs_encrypt(text.data());
    return text;
}

} // namespace

bool SecFile::Open(const CString& application, short mode, std::string_view name)
{
    Close();
    application_ = ToUpper(application);
    // It becomes part of a path.
    if (application_.empty() || application_.size() >= kApplicationWidth ||
        FileNameOf(application_) != application_)
        return false;

    const std::string own = knPath::Security(application_ + ".sec").str();
    const std::string path = name.empty() ? own : knPath::Security(name).str();
    const bool reads = (mode & Read) && FileExists(path);
    if (!OpenFile(path, reads ? GENERIC_READ : kReadWrite, mode == Update ? FILE_SHARE_READ : kShareAll,
                  mode == Update ? OPEN_EXISTING : OPEN_ALWAYS, path == own ? std::string() : own)) {
        if (x_io_status() == IoStatus::InUse)
            x_io_error(path.c_str());
        return false;
    }
    if (Load())
        return true;
    CloseFile();
    xw_wr_message(0, MessageKind::Warning,
                  Format("The security file %s.SEC is incompatible.", application_.c_str()).c_str());
    return false;
}

void SecFile::Close()
{
    if (!IsOpen())
        return;
    Lock();
    if (const auto index = Load(); index && index->IsEmpty())
        DeleteOpenFile(file_.Handle());
    CloseFile();
}

std::optional<SecFileIndex> SecFile::Decode(ByteView file) const
{
    // A new file gets its header with its first entry.
    if (file.empty())
        return SecFileIndex{};
    ByteReader header(file);
    if (header.FixedText(kVersionWidth) != kVersion ||
        header.FixedText(kApplicationWidth) != Scrambled(application_))
        return std::nullopt;
    const auto operators = header.Read<int16_t>(), groups = header.Read<int16_t>();
    header.Skip(kHeaderReserved);
    if (header.Read<int32_t>() != HeaderCheck(operators, groups))
        return std::nullopt;
    return SecFileIndex::Decode(file, kHeaderSize, operators, groups);
}

void SecFile::WriteHeader(ByteWriter& file, const SecFileIndex& index) const
{
    file.FixedText(Scrambled(application_), kApplicationWidth);
    file.Write<int16_t>(index.operators.size());
    file.Write<int16_t>(index.groups.size());
    file.Skip(kHeaderReserved);
    file.Write<int32_t>(HeaderCheck(index.operators.size(), index.groups.size()));
}

SecNamesIterator::SecNamesIterator()
{
    for (const FolderEntry& entry : FindFiles(knPath::Security("*.SEC")))
        applications_.emplace_back(ToUpper(entry.name.substr(0, entry.name.find('.'))));
}
