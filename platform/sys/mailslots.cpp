// A mailslot is a datagram socket among the run-time files. Its reader holds a lock on a file beside it.

#include "platform/sys/processes.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

constexpr std::string_view kPrefix = R"(\\.\mailslot\)";
constexpr timeval kSendPatience{.tv_sec = 2};

// A socket's path is limited to about 100 bytes, which a root may exceed: go through the open folder.
class Address {
public:
    explicit Address(std::string_view name) : folder_(RunFolder("mailslots"), O_PATH | O_DIRECTORY)
    {
        if (name.size() > kPrefix.size() && EqualNoCase(name.substr(0, kPrefix.size()), kPrefix))
            path_ = Format("/proc/self/fd/%d/", folder_.Number()) +
                    EscapeFileName(ToLower(name.substr(kPrefix.size())));
        CopyText(address_.sun_path, path_);
    }

    bool IsValid() const
    {
        return (!path_.empty() && path_ == address_.sun_path) || bool(Fail(ERROR_INVALID_NAME));
    }
    const std::string& Path() const { return path_; }
    const sockaddr* Socket() const { return reinterpret_cast<const sockaddr*>(&address_); }

private:
    Descriptor folder_;
    std::string path_;
    sockaddr_un address_{.sun_family = AF_UNIX};
};

Descriptor NewSocket()
{
    return Descriptor(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

struct Mailslot final : Object {
    Descriptor claim;
    Descriptor socket = NewSocket();
};

} // namespace

HANDLE CreateMailslot(std::string_view name)
{
    const Address address(name);
    if (!address.IsValid())
        return INVALID_HANDLE_VALUE;
    auto mailslot = std::make_shared<Mailslot>();
    mailslot->claim = Descriptor(address.Path() + "+reader", O_RDWR | O_CREAT);
    if (!mailslot->claim)
        return FailWithErrno();
    if (!mailslot->claim.TryLock(Descriptor::Lock::Exclusive, 0))
        return Fail(ERROR_ALREADY_EXISTS);
    unlink(address.Path().c_str());
    if (bind(mailslot->socket.Number(), address.Socket(), sizeof(sockaddr_un)) != 0)
        return FailWithErrno();
    return AddObject(std::move(mailslot));
}

std::optional<std::string> ReadMailslot(HANDLE handle, DWORD milliseconds)
{
    const auto mailslot = FindObject<Mailslot>(handle);
    if (!mailslot)
        return std::nullopt;
    const int socket = mailslot->socket.Number();
    pollfd ready{socket, POLLIN};
    if (Uninterrupted([&] {
            return poll(&ready, 1, milliseconds == INFINITE ? -1 : static_cast<int>(milliseconds));
        }) == 0) {
        Fail(ERROR_SEM_TIMEOUT);
        return std::nullopt;
    }
    std::string message(std::max<ssize_t>(recv(socket, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT), 0),
                        '\0');
    if (recv(socket, message.data(), message.size(), MSG_DONTWAIT) >= 0)
        return message;
    FailWithErrno();
    return std::nullopt;
}

bool WriteMailslot(std::string_view name, std::string_view message)
{
    const Address address(name);
    if (!address.IsValid())
        return false;
    const Descriptor socket = NewSocket();
    setsockopt(socket.Number(), SOL_SOCKET, SO_SNDTIMEO, &kSendPatience, sizeof kSendPatience);
    if (Uninterrupted([&] {
            return sendto(socket.Number(), message.data(), message.size(), MSG_NOSIGNAL, address.Socket(),
                          sizeof(sockaddr_un));
        }) >= 0)
        return true;
    return errno == ECONNREFUSED ? Fail(ERROR_FILE_NOT_FOUND)
           : errno == EAGAIN     ? Fail(ERROR_SEM_TIMEOUT)
                                 : FailWithErrno();
}
