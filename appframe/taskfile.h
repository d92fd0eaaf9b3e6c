// The messages that the applications send to the task manager's mailslot, and how they travel.
//
// A message is 94 bytes:
//   0  2  type                            57  2  value (types 2, 3, 9)
//   2  4  process id (types 1-3, 8, 9)    57  4  application abbreviation (type 1)
//   6 51  text (types 1-3)                61 31  task or background name (type 1)
//                                         61 33  program name (type 8)
//                                         92  2  may be terminated by the user (type 1)
// On the mailslot each byte becomes two characters, so that the text holds no control characters but
// for a rare NUL; it is followed by one NUL and sent in one write.
#pragma once

#include "platform/sys/text.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kn::taskfile {

struct MessageType {
    enum : short {
        TaskStarted = 1,
        TaskEnded = 2,
        Progress = 3,
        Activate = 5,
        Deactivate = 6,
        TaskStarting = 7,
        ProgramName = 8,
        Status = 9,
    };
};

inline constexpr size_t kMessageSize = 94;

// Every field of every type, at its place; texts are cut to fit and always end with a NUL.
class Message {
public:
    explicit Message(short type) { Store<short>(&bytes_[0], type); }
    // Null when the bytes are not a whole message.
    static std::optional<Message> FromBytes(ByteView bytes);

    short Type() const { return Load<short>(&bytes_[0]); }
    uint32_t ProcessId() const { return Load<uint32_t>(&bytes_[2]); }
    std::string_view Text() const { return TextAt(6, 51); }
    unsigned short Value() const { return Load<unsigned short>(&bytes_[57]); }
    std::string_view Abbreviation() const { return TextAt(57, 4); }
    std::string_view Name() const { return TextAt(61, 31); }
    std::string_view ProgramName() const { return TextAt(61, 33); }
    bool AllowTerminate() const { return Load<short>(&bytes_[92]) != 0; }

    Message& SetProcessId(uint32_t id) { return Put(2, id); }
    Message& SetText(std::string_view text) { return PutText(6, 51, text); }
    Message& SetValue(unsigned short value) { return Put(57, value); }
    Message& SetAbbreviation(std::string_view text) { return PutText(57, 4, text); }
    Message& SetName(std::string_view text) { return PutText(61, 31, text); }
    Message& SetProgramName(std::string_view text) { return PutText(61, 33, text); }
    Message& SetAllowTerminate(bool allow) { return Put<short>(92, allow); }

    ByteView Bytes() const { return bytes_; }

private:
    template <class T>
    Message& Put(size_t offset, T value)
    {
        Store<T>(&bytes_[offset], value);
        return *this;
    }
    Message& PutText(size_t offset, size_t size, std::string_view text);
    std::string_view TextAt(size_t offset, size_t size) const;

    std::array<uint8_t, kMessageSize> bytes_{};
};

// Two characters for each byte, and a NUL.
std::string EncodeForMailslot(ByteView data);
// Null when the text is not of that form.
std::optional<kn::Bytes> DecodeFromMailslot(std::string_view text);

} // namespace kn::taskfile
