/*
 * Moves numbers and texts in and out of one entry's bytes, scrambling texts on the way, and ends
 * the program when an access goes past the capacity.
 */
#include "folders/security.h"

#include "base/errors.h"
#include "resources/messages/folders.h"

namespace {

size_t Checked(size_t capacity)
{
    if (capacity > SecIOBuffer::kMaxCapacity)
        kn::Fatal(kn::folders::Fault::SecurityEntryTooLarge);
    return capacity;
}

} // namespace

SecIOBuffer::SecIOBuffer(size_t capacity) : capacity_(Checked(capacity)), reading_(false), reader_({}) {}

SecIOBuffer::SecIOBuffer(kn::ByteView bytes)
    : capacity_(Checked(bytes.size())), reading_(true), reader_(bytes)
{}

// One test serves both directions: the reader of a writing buffer is empty and stays Ok until
// something is read from it, and the writer of a reading buffer stays empty.
void SecIOBuffer::CheckFit() const
{
    if (!reader_.Ok() || writer_.Size() > capacity_)
        kn::Fatal(kn::folders::Fault::SecurityEntryOverrun);
}

void SecIOBuffer::PutText(const CString& text)
{
    std::string scrambled = text.str();
    xs_encrypt(scrambled.data());
    writer_.Text(scrambled);
    CheckFit();
}

CString SecIOBuffer::GetText()
{
    std::string text(reader_.Text());
    CheckFit();
    xs_decrypt(text.data());
    return text;
}

void SecIOBuffer::Pad(size_t count)
{
    if (reading_)
        reader_.Skip(count);
    else
        writer_.Skip(count);
    CheckFit();
}
