#include "appframe/taskfile.h"

namespace kn::taskfile {

namespace {

// A byte is taken as signed and split by 77 with the remainder's sign: every byte gives another pair,
// and no pair starts below a blank.
constexpr int kBase = 77;
constexpr int kOffset = 33;

} // namespace

std::optional<Message> Message::FromBytes(ByteView bytes)
{
    if (bytes.size() != kMessageSize)
        return std::nullopt;
    Message message(0);
    std::ranges::copy(bytes, message.bytes_.begin());
    return message;
}

Message& Message::PutText(size_t offset, size_t size, std::string_view text)
{
    CopyText(std::span(reinterpret_cast<char*>(&bytes_[offset]), size), text);
    return *this;
}

std::string_view Message::TextAt(size_t offset, size_t size) const
{
    return kn::TextOf(std::span(reinterpret_cast<const char*>(&bytes_[offset]), size));
}

std::string EncodeForMailslot(ByteView data)
{
    std::string text;
    text.reserve(2 * data.size() + 1);
    for (const uint8_t byte : data) {
        const int value = static_cast<int8_t>(byte);
        const int quotient = value / kBase;
        text += static_cast<char>(kOffset + quotient);
        text += static_cast<char>(static_cast<uint8_t>(kOffset + value - kBase * quotient));
    }
    text += '\0';
    return text;
}

std::optional<kn::Bytes> DecodeFromMailslot(std::string_view text)
{
    if (text.size() % 2 != 1 || text.back() != '\0')
        return std::nullopt;
    kn::Bytes data;
    data.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int first = static_cast<int8_t>(text[i]);
        const int second = static_cast<int8_t>(text[i + 1]);
        data.push_back(static_cast<uint8_t>((first - kOffset) * kBase + second - kOffset));
    }
    return data;
}

} // namespace kn::taskfile
