// Part of the private JUCE copy (cmake/JucePrivee.cmake copies it next to
// juce_linux_XWindowSystem.cpp, which includes it).
//
// Xlib's XOpenDisplay waits for ever for a server that accepts the connection and never
// answers (a frozen server, a forwarded display whose other end is gone). Before Xlib is
// given the display, the probe connects the way Xlib's XCB does and sends the connection
// setup, with the user's cookie as Xlib would: any answer, even a refusal or a close, shows
// that Xlib's own attempt will end; silence until the deadline shows it may not.
#pragma once

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/Xauth.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace juce::XDisplayProbe
{
/** The display Xlib is given: DISPLAY, or ":0.0" as JUCE has always used when it is unset. */
inline std::string displayName()
{
    const char* name = getenv ("DISPLAY");
    return name != nullptr && *name != 0 ? name : ":0.0";
}

/** How long a display has to answer: enough for a forwarded display over a slow link. */
inline constexpr int answerTimeoutMs = 3000;

using Clock = std::chrono::steady_clock;

inline int millisecondsLeft (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return left > 0 ? (int) left : 0;
}

/** Connects a non-blocking socket before the deadline; -1 otherwise. */
inline int connectBefore (int family, const sockaddr* address, socklen_t length, Clock::time_point deadline)
{
    const int fd = socket (family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    if (fd < 0)
        return -1;

    if (connect (fd, address, length) == 0)
        return fd;

    if (errno == EINPROGRESS)
    {
        pollfd watched { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t errorLength = sizeof (error);

        if (poll (&watched, 1, millisecondsLeft (deadline)) == 1
            && getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0)
            return fd;
    }

    close (fd);
    return -1;
}

/** The local socket of display `number`: the abstract one first, then the file, as XCB does. */
inline int connectLocal (const std::string& number, Clock::time_point deadline)
{
    const std::string path = "/tmp/.X11-unix/X" + number;

    for (const bool abstract : { true, false })
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;

        if (path.size() + offset >= sizeof (address.sun_path))
            return -1;

        std::memcpy (address.sun_path + offset, path.data(), path.size());
        const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));

        if (const int fd = connectBefore (AF_UNIX, (const sockaddr*) &address, length, deadline); fd >= 0)
            return fd;
    }

    return -1;
}

/** Port 6000 + number of the host, each of its addresses in turn. */
inline int connectTcp (const std::string& host, const std::string& number, Clock::time_point deadline)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const auto port = std::to_string (6000 + std::atoi (number.c_str()));

    if (getaddrinfo (host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;

    int fd = -1;

    for (auto* a = found; a != nullptr && fd < 0 && millisecondsLeft (deadline) > 0; a = a->ai_next)
        fd = connectBefore (a->ai_family, a->ai_addr, a->ai_addrlen, deadline);

    freeaddrinfo (found);
    return fd;
}

/** The user's MIT-MAGIC-COOKIE-1 for the display, found by libXau (which Xlib's XCB uses
    too) for the machine's own name: what Xlib sends for a local or loopback display. */
inline std::vector<char> setupRequest (const std::string& number)
{
    // Byte order 'l', protocol 11.0, then the lengths of the cookie's name and data.
    std::vector<char> request { 'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

    using Lookup =
        Xauth* (*) (unsigned short, unsigned short, const char*, unsigned short, const char*, int, char**, const int*);
    using Dispose = void (*) (Xauth*);
    void* xau = dlopen ("libXau.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (xau == nullptr)
        return request;

    auto lookup = (Lookup) dlsym (xau, "XauGetBestAuthByAddr");
    auto dispose = (Dispose) dlsym (xau, "XauDisposeAuth");
    char host[256] {};
    char cookieName[] = "MIT-MAGIC-COOKIE-1";
    char* names[] { cookieName };
    const int nameLengths[] { (int) std::strlen (cookieName) };

    if (lookup != nullptr && dispose != nullptr && gethostname (host, sizeof (host) - 1) == 0)
    {
        if (auto* auth = lookup (FamilyLocal, (unsigned short) std::strlen (host), host, (unsigned short) number.size(),
                                 number.c_str(), 1, names, nameLengths))
        {
            auto pad = [] (size_t n) { return (4 - n % 4) % 4; };
            request[6] = (char) (auth->name_length & 0xff);
            request[7] = (char) (auth->name_length >> 8);
            request[8] = (char) (auth->data_length & 0xff);
            request[9] = (char) (auth->data_length >> 8);
            request.insert (request.end(), auth->name, auth->name + auth->name_length);
            request.insert (request.end(), pad (auth->name_length), 0);
            request.insert (request.end(), auth->data, auth->data + auth->data_length);
            request.insert (request.end(), pad (auth->data_length), 0);
            dispose (auth);
        }
    }

    dlclose (xau);
    return request;
}

/** Whether the display answers the connection setup within the time given. A name this
    probe does not read (DECnet, a bracketed IPv6 address...) is left to Xlib, as before. */
inline bool answers (const std::string& name, int timeoutMs = answerTimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    auto rest = name;
    std::string protocol;

    if (const auto slash = rest.find ('/'); slash != std::string::npos && rest[0] != '/')
    {
        protocol = rest.substr (0, slash);
        rest = rest.substr (slash + 1);
    }

    const auto colon = rest.rfind (':');

    if (colon == std::string::npos || (colon > 0 && rest[colon - 1] == ':') || rest.find ('[') != std::string::npos)
        return true;

    const auto host = rest.substr (0, colon);
    const auto number = rest.substr (colon + 1, rest.find ('.', colon) - colon - 1);

    if (number.empty() || number.find_first_not_of ("0123456789") != std::string::npos)
        return true;

    const bool local = protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
    const int fd =
        local ? connectLocal (number, deadline) : connectTcp (host.empty() ? "localhost" : host, number, deadline);

    if (fd < 0)
        return false; // Xlib fails as quickly on a display that refuses

    bool answered = false;
    const auto request = setupRequest (number);
    size_t sent = 0;

    while (sent < request.size())
    {
        pollfd watched { fd, POLLOUT, 0 };

        if (poll (&watched, 1, millisecondsLeft (deadline)) != 1)
            break;

        const auto written = send (fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);

        if (written <= 0)
        {
            answered = true; // the peer has closed: Xlib's attempt ends too
            break;
        }

        sent += (size_t) written;
    }

    if (! answered && sent == request.size())
    {
        pollfd watched { fd, POLLIN, 0 };
        answered = poll (&watched, 1, millisecondsLeft (deadline)) == 1;
    }

    close (fd);
    return answered;
}
} // namespace juce::XDisplayProbe
