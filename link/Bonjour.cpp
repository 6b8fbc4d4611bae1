/*
 * A thread that builds a fresh datagram for each announcement and sends it until asked to quit.
 * The payload is written to its own FIFO first, because the header in front of it needs its
 * length.
 */
#include "link/Bonjour.h"

#include "base/VuString.h"
#include "link/LkGlobals.h"
#include "link/VuFifoStream.h"

#include <cstring>

Bonjour::~Bonjour()
{
    mSocket.close();
}

void Bonjour::run()
{
    VuInetAddress address = getAnnounceAddress();
    while (!shouldQuit())
    {
        VuThread::sleep(2.0f);
        // The request to quit may have come during the sleep; asking again avoids one more
        // announcement.
        if (shouldQuit())
            break;
        sendBonjour(address);
    }
}

void Bonjour::buildDatagram(char (&datagram)[DATAGRAM_SIZE])
{
    VuString name = gAppName;
    if (name.getLength() > MAX_NAME)
        name = name.substring(0, MAX_NAME - 1);

    VuFifoStream<128> payload;
    payload.writeInt16((short)gPort.load());
    payload.writeString(name.getCString());
    payload.writeInt32(gSessionId.load());
    payload.writeInt32(getVersion());
    payload.writeInt32(getMinAppVersion());

    VuFifoStream<128> packet;
    int length = payload.getCount();
    packet.writeInt32(MAGIC);
    // The header gives the full datagram size, padding included; the payload's own length follows.
    packet.writeInt16((short)DATAGRAM_SIZE);
    packet.writeInt32(length);
    packet.writeBuffer(payload, (unsigned long)length);

    // The caller's buffer is uninitialised, so the tail after the packet has to be zeroed before
    // it is sent.
    memset(datagram, 0, sizeof(datagram));
    packet.readBuffer(datagram, (unsigned long)packet.getCount());
}

void Bonjour::sendBonjour(VuInetAddress const& address)
{
    char datagram[DATAGRAM_SIZE];
    buildDatagram(datagram);
    mSocket.write(datagram, sizeof(datagram), address);
}
