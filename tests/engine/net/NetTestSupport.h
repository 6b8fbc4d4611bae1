#pragma once

// Loopback sockets for the socket and link tests. Every address is
// 127.0.0.1 with a port the system picks; every blocking read carries a
// receive timeout only as a guard against a hung test, never as a
// measurement.

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace nettest
{

inline sockaddr_in loopback(int port)
{
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline int localPort(int fd)
{
    sockaddr_in address;
    socklen_t length = sizeof(address);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

inline void guardReads(int fd)
{
    timeval limit = {20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
}

// A listening TCP socket on 127.0.0.1 and an ephemeral port.
inline int listenLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = localPort(fd);
    return fd;
}

inline int connectLoopback(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    guardReads(fd);
    return fd;
}

// A datagram socket bound to 127.0.0.1 and an ephemeral port.
inline int udpLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = loopback(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    guardReads(fd);
    port = localPort(fd);
    return fd;
}

inline bool sendAll(int fd, void const* data, size_t size)
{
    char const* bytes = static_cast<char const*>(data);
    while (size > 0)
    {
        ssize_t put = send(fd, bytes, size, MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        bytes += put;
        size -= (size_t)put;
    }
    return true;
}

inline bool sendAll(int fd, std::vector<unsigned char> const& bytes)
{
    return sendAll(fd, bytes.data(), bytes.size());
}

// Up to size bytes; fewer when the peer closes first.
inline std::vector<unsigned char> readExactly(int fd, size_t size)
{
    std::vector<unsigned char> bytes(size);
    size_t done = 0;
    while (done < size)
    {
        ssize_t got = recv(fd, bytes.data() + done, size - done, 0);
        if (got <= 0)
            break;
        done += (size_t)got;
    }
    bytes.resize(done);
    return bytes;
}

// True when the peer has closed: the next read gives end of file.
inline bool peerClosed(int fd)
{
    char byte;
    return recv(fd, &byte, 1, 0) == 0;
}

inline bool isOpenDescriptor(int fd)
{
    int type;
    socklen_t length = sizeof(type);
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

inline int broadcastOption(int fd)
{
    int value = -1;
    socklen_t length = sizeof(value);
    getsockopt(fd, SOL_SOCKET, SO_BROADCAST, &value, &length);
    return value;
}

} // namespace nettest
