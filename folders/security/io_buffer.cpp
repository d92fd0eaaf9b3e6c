#include "folders/security/io_buffer.h"

#include "base/abort.h"
#include "folders/security/scrambler.h"
#include "resources/messages/folders.h"

SecIOBuffer::SecIOBuffer(size_t capacity)
{
    if (capacity > kMaxCapacity)
        kn::Fatal(kn::folders::Fault::SecurityEntryTooLarge);
    bytes_.resize(capacity);
}

SecIOBuffer::SecIOBuffer(kn::ByteView bytes) : SecIOBuffer(bytes.size())
{
    std::ranges::copy(bytes, bytes_.begin());
}

char* SecIOBuffer::Claim(size_t count)
{
    if (count > bytes_.size() - position_)
        kn::Fatal(kn::folders::Fault::SecurityEntryOverrun);
    position_ += count;
    return reinterpret_cast<char*>(bytes_.data() + position_ - count);
}

void SecIOBuffer::PutText(const CString& text)
{
    const size_t size = text.str().size() + 1;
    char* const stored = Claim(size);
    kn::CopyText({stored, size}, text);
    xs_encrypt(stored);
}

CString SecIOBuffer::GetText()
{
    std::string text = Claim(kn::TextOf(kn::AsText(bytes_).substr(position_)).size() + 1);
    xs_decrypt(text.data());
    return text;
}
