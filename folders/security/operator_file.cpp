#include "folders/security.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/path.h"
#include "resources/messages/folders.h"
#include "screen/message_box.h"

using namespace kn;

namespace {

constexpr size_t kHeaderSize = 29;

std::string Path()
{
    return knPath::Security("kn.opr").str();
}

void ReadBody(const CString& name, ByteView body, OprFileEntry& entry)
{
    entry.Clear();
    entry.SetName(name);
    SecIOBuffer buffer(body);
    buffer >> entry;
    if (!entry.CheckValueValid())
        Fatal(folders::Fault::BadOperatorChecksum);
}

} // namespace

bool OprFile::Open(short mode, bool report)
{
    return OpenAt(Path(), mode, report);
}

bool OprFile::OpenAt(const std::string& path, short mode, bool report)
{
    Close();
    const bool opened = mode == Update ? OpenFile(path, kReadWrite, FILE_SHARE_READ, OPEN_EXISTING)
                                       : OpenFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
    if (!opened)
        ReportUnopened(report);
    else if (!CheckContents(report))
        Close();
    return IsOpen();
}

void OprFile::ReportUnopened(bool report) const
{
    const knApplication* const application = KNGetApplication();
    const short status = x_io_status();
    if (status == IoStatus::InUse && !(application && application->InBackground()))
        xw_wr_message(0, MessageKind::Warning, "Operator file in use.");
    else if (report && (status == IoStatus::InUse || status == IoStatus::NotFound))
        kn::Fatal(status == IoStatus::InUse ? folders::Fault::OperatorFileInUse
                                            : folders::Fault::OperatorFileMissing);
    else if (report)
        x_io_abort(0, path_.c_str());
}

bool OprFile::CheckContents(bool report)
{
    Lock();
    const auto bytes = file_.ReadAll();
    Unlock();
    if (!bytes) {
        x_io_abort(0, path_.c_str());
        return false;
    }
    if (Decode(*bytes))
        return true;
    const bool tooShort = bytes->size() < kHeaderSize;
    if (report || tooShort)
        kn::Fatal(tooShort || ByteReader(*bytes).FixedText(kVersionWidth) != kVersion
                      ? folders::Fault::OperatorFileVersion
                      : folders::Fault::OperatorFileDamaged);
    return false;
}

bool OprFile::Create(std::string_view name)
{
    Close();
    const std::string path = knPath::Security(name).str(), replaced = Path();
    if (!OpenFile(path, kReadWrite, kShareNone, CREATE_NEW, path == replaced ? std::string() : replaced))
        return false;
    const bool saved = Save({});
    Close();
    if (const KeepLastError keep; !saved)
        DeleteFile(path);
    return saved && OpenAt(path, Update, false);
}

std::optional<SecFileIndex> OprFile::Decode(ByteView file) const
{
    ByteReader header(file);
    const bool current = header.FixedText(kVersionWidth) == kVersion;
    const auto operators = header.Read<int16_t>(), groups = header.Read<int16_t>();
    if (!current || header.Read<int32_t>() != HeaderCheck(operators, groups))
        return std::nullopt;
    return SecFileIndex::Decode(file, kHeaderSize, operators, groups);
}

void OprFile::WriteHeader(ByteWriter& file, const SecFileIndex& index) const
{
    file.Write<int16_t>(index.operators.size());
    file.Write<int16_t>(index.groups.size());
    file.Write<int32_t>(HeaderCheck(index.operators.size(), index.groups.size()));
    file.Skip(kHeaderReserved);
}

std::optional<SecFileIndex> OprFile::Reload()
{
    auto index = Load();
    if (!index && IsOpen())
        Fatal(folders::Fault::OperatorFileDamaged);
    return index;
}

bool OprFile::Exists(ListMember list, const CString& name)
{
    const auto index = Reload();
    return index && (*index.*list).contains(name);
}

bool OprFile::ReadChecked(ListMember list, OprFileEntry& entry, CString name)
{
    const auto index = Reload();
    if (!index || !(*index.*list).contains(name))
        return false;
    ReadBody(name, (*index.*list).at(name), entry);
    return true;
}

bool OprFile::Step(ListMember list, Walk& walk, OprFileEntry& entry)
{
    const SecFileIndex::List entries = Reload().value_or(SecFileIndex{}).*list;
    const auto next = walk ? entries.upper_bound(*walk) : entries.begin();
    if (next == entries.end())
        return false;
    walk = next->first;
    ReadBody(next->first, next->second, entry);
    return true;
}

bool OprFile::DeleteOperator(const CString& name)
{
    return Change([&](SecFileIndex& index) {
        index.operators.erase(name);
        for (auto& [groupName, body] : index.groups) {
            SecurityGroup group;
            ReadBody(groupName, body, group);
            group.RemoveMember(name);
            body = BodyOf(group);
        }
    });
}
