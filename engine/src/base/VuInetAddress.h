#pragma once

struct sockaddr_in;

// An IPv4 socket address kept in the 16-byte BSD sockaddr_in layout: length
// byte, family byte, port and address in network byte order, 8 zero bytes.
// It is plain bytes so that owners can hold it unaligned and copy it
// bytewise; the conversions turn it into this system's sockaddr_in at the
// point of a call.
class VuInetAddress
{
public:
    enum { SIZE = 16 };

    // Family AF_INET, port 0, address 0.0.0.0.
    VuInetAddress();
    // The given port on the broadcast address 255.255.255.255.
    explicit VuInetAddress(int port);
    // The given port on an address in host byte order (0x7F000001 = 127.0.0.1).
    VuInetAddress(unsigned int address, int port);
    ~VuInetAddress() {}

    int getPort() const;
    unsigned int getAddress() const;
    bool isBroadcast() const;

    unsigned char const* getBytes() const { return mBytes; }

    void toSockaddr(sockaddr_in& out) const;
    void fromSockaddr(sockaddr_in const& in);

private:
    void set(unsigned int address, int port);

    unsigned char mBytes[SIZE];
};
