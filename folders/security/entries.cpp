/*
 * Turns operators and groups into their stored bodies and back. Each Read takes the fields in the
 * order in which its Write puts them, and Size has to count exactly those bytes, so a new field
 * belongs in all three. The tail that both kinds share comes last, and the name is not in the
 * body.
 */
#include "folders/security.h"

#include "base/errors.h"
#include "resources/messages/folders.h"

using namespace kn;

void SecurityEntry::SetName(const CString& name)
{
    if (name.GetLength() > kLongestSecurityName)
        Fatal(folders::Fault::BadSecurityId);
    name_ = name;
}

void OprFileEntry::SetDescription(const CString& description)
{
    if (description.GetLength() > kLongestSecurityDescription)
        Fatal(folders::Fault::BadSecurityDescription);
    description_ = description;
}

void OprFileEntry::ReadTail(SecIOBuffer& buffer)
{
    storedCheck_ = (buffer >> Options()).GetLong();
    buffer.Pad(kReserved);
}

// The check value is computed from the fields as they stand now; storedCheck_ keeps what ReadTail
// last found.
void OprFileEntry::WriteTail(SecIOBuffer& buffer) const
{
    (buffer << Options()).PutLong(CheckValue());
    buffer.Pad(kReserved);
}

size_t OprFileEntry::CommonSize() const
{
    // The 1 ends the description's text. A description of 5 characters takes 5 + 1 + 4 + 16 = 26
    // bytes besides the options.
    return description_.GetLength() + 1 + Options().Size() + sizeof storedCheck_ + kReserved;
}

void SecurityOperator::SetPassword(const CString& password)
{
    if (password.IsEmpty() || password.GetLength() > kLongestPassword)
        Fatal(folders::Fault::BadPassword);
    password_ = password;
}

void SecurityOperator::Read(SecIOBuffer& buffer)
{
    password_ = buffer.GetText();
    level_ = buffer.GetShort();
    description_ = buffer.GetText();
    ReadTail(buffer);
}

void SecurityOperator::Write(SecIOBuffer& buffer) const
{
    buffer.PutText(password_);
    buffer.PutShort(level_);
    buffer.PutText(description_);
    WriteTail(buffer);
}

size_t SecurityOperator::Size() const
{
    return password_.GetLength() + 1 + sizeof level_ + CommonSize();
}

void SecurityGroup::AddMember(const CString& id)
{
    if (!HasMember(id))
        members_.push_back(id);
}

void SecurityGroup::Read(SecIOBuffer& buffer)
{
    description_ = buffer.GetText();
    // Callers read one entry after another into the same group, so the members of the previous one
    // must go first.
    members_.clear();
    for (int16_t count = buffer.GetShort(); count > 0; --count)
        members_.push_back(buffer.GetText());
    ReadTail(buffer);
}

void SecurityGroup::Write(SecIOBuffer& buffer) const
{
    buffer.PutText(description_);
    buffer.PutShort(static_cast<int16_t>(members_.size()));
    for (const CString& member : members_)
        buffer.PutText(member);
    WriteTail(buffer);
}

size_t SecurityGroup::Size() const
{
    size_t size = sizeof(int16_t) + CommonSize();
    for (const CString& member : members_)
        size += member.GetLength() + 1;
    return size;
}

int32_t SecurityGroup::CheckValue() const
{
    // The order of the members counts: the same members in another order are another sequence of
    // bytes.
    Checksum sum = CommonCheck();
    for (const CString& member : members_)
        sum.Add(member);
    return sum.Value();
}
