#pragma once

#include "base/VuInetAddress.h"
#include "base/VuThread.h"
#include "base/VuUdpSocket.h"

// Tells profiling tools on the local network where the link listens: every
// two seconds one 256-byte datagram to port 9080 of the broadcast address
// with the TCP port, the application name, the session id and the link's
// versions. The host program opens the socket and starts the thread.
class Bonjour : public VuThread
{
public:
    enum { DATAGRAM_SIZE = 256, ANNOUNCE_PORT = 9080, MAX_NAME = 64 };
    static int const MAGIC = (int)0xDE55C0DE;

    Bonjour() {}
    ~Bonjour() override;

    void sendBonjour(VuInetAddress const& address);
    // Where run() sends: port 9080 of the broadcast address.
    static VuInetAddress getAnnounceAddress() { return VuInetAddress(ANNOUNCE_PORT); }
    // The datagram for the current gPort, gAppName and gSessionId.
    static void buildDatagram(char (&datagram)[DATAGRAM_SIZE]);

    VuUdpSocket& getSocket() { return mSocket; }

protected:
    void run() override;

private:
    VuUdpSocket mSocket;
};
