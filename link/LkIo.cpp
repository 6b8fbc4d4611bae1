/*
 * A server thread takes one tool connection at a time: it accepts, empties the shared tables,
 * sends the greeting and the hello command, then moves received frames into mInput until a read
 * fails or a limit is passed, and closes. Outgoing frames collect in mOutput and leave with flush,
 * so mOutputMutex covers that buffer together with the socket's sends and its close. mInputMutex
 * covers only the input ring. A frame in either direction is a 16-bit id, a 32-bit payload length
 * and the payload.
 */
#include "link/LkIo.h"

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuString.h"
#include "base/VuSystem.h"
#include "base/VuTimer.h"
#include "link/LkCommand.h"
#include "link/LkGlobals.h"

LkIo::LkIo()
    : mWriteToFile(false), mConnected(false),
      mCompress{VuCompress(0, 0, -1), VuCompress(0, 0, -1)}, mSocketOpen(false), mHello(nullptr),
      mRetryDelay(1.0f)
{
}

LkIo::~LkIo()
{
    VU_DELETE(mHello);
}

void LkIo::run()
{
    while (!shouldQuit())
        serveOnce();
}

void LkIo::serveOnce()
{
    gReadyToConnect = true;
    bool accepted = mServer.accept(mSocket);
    // Held until the connection is set up, so code that takes gApiMutex finds the tables either
    // untouched or fully reset.
    gApiMutex.lock();
    gReadyToConnect = false;
    if (!accepted)
    {
        gApiMutex.unlock();
        if (!shouldQuit())
            VuThread::sleep(mRetryDelay);
        return;
    }
    // A quit may be requested while accept waits, so an accepted tool is dropped before any table
    // is touched.
    if (shouldQuit())
    {
        mSocket.close();
        gApiMutex.unlock();
        return;
    }
    setUpConnection();
    gApiMutex.unlock();

    receiveFrames();
    disconnect();
}

void LkIo::setUpConnection()
{
    resetConnection();

    mInputMutex.lock();
    mInput.clear();
    mInputMutex.unlock();

    // Frames queued before this connection are dropped, and holding the mutex up to the greeting's
    // flush keeps a frame from another thread from going out ahead of it.
    mOutputMutex.lock();
    mOutput.clear();
    mCompress[0].reset();
    mCompress[1].reset();
    mSocket.setSendTimeout(SEND_TIMEOUT);
    mSocketOpen = true;
    mSocket.writeInt32(GREETING);
    if (!mSocket.flush())
        mSocket.shutdown();
    mOutputMutex.unlock();

    mHello = new (VU_MEM_DEFAULT) LkCommand(HELLO_COMMAND);
    if (mHello)
    {
        buildHello(*mHello);
        sendCommand(*mHello);
        flush();
    }
    // Set last, so isConnected stays false while the tables and streams are being reset.
    mConnected = true;
}

void LkIo::buildHello(LkCommand& hello)
{
    hello.writeInt32(getVersion());
    hello.writeInt32(getMinAppVersion());
    hello.writeInt64(VuTimer::getTicksPerSecond());
    hello.writeInt32((int)(long)VuThread::getCurrentThreadId());
    hello.writeString(gAppName.getCString());
    hello.writeInt64(VuSystem::getCurrentDateTime());
    hello.writeString(VuSystem::getComputerName().getCString());
    hello.writeString(VuSystem::getArchitecture().getCString());
    hello.writeInt32(VuSystem::getCpuCount());
    hello.writeString(VuSystem::getUserName().getCString());
    hello.writeString(VuSystem::getExecutablePath().getCString());
    hello.writeInt32(VuSystem::getProcessId());
}

static void logRefusal(char const* what, int length)
{
    if (VuDebugStream* s = VuDebug::getPrintStream())
        s->print((VuString("Link: ") + what + length + " bytes, disconnecting the tool\n").getCString());
}

// Each frame is read whole into a staging stream before it is handed on, so
// the host program never sees a cut-off frame and the input mutex is never
// held while waiting on the network.
void LkIo::receiveFrames()
{
    VuMemoryStream<4096> frame;
    for (;;)
    {
        short id;
        int length;
        if (!mSocket.readInt16(id) || !mSocket.readInt32(length))
            return;
        // A negative length would become a huge size in the unsigned casts below.
        if (length < 0 || length > MAX_FRAME_PAYLOAD)
        {
            logRefusal("refused a frame payload of ", length);
            return;
        }
        frame.clear();
        if (!frame.writeBuffer(mSocket, (unsigned long)length))
            return;

        mInputMutex.lock();
        // The 6 is the frame header, 2 bytes of id and 4 of length. With a 100-byte payload the
        // ring may already hold up to 8388608 - 6 - 100 = 8388502 bytes. The earlier length check
        // keeps this subtraction from going below zero.
        bool room = mInput.getCount() <= MAX_PENDING_INPUT - 6 - length;
        if (room)
        {
            mInput.writeInt16(id);
            mInput.writeInt32(length);
            mInput.writeBuffer(frame.getData(), (unsigned long)length);
        }
        int pending = mInput.getCount();
        mInputMutex.unlock();
        if (!room)
        {
            logRefusal("unread frames passed the limit at ", pending);
            return;
        }
    }
}

void LkIo::disconnect()
{
    // Closing under the mutex means that a flush on another thread either finishes its send first
    // or finds mSocketOpen false.
    mOutputMutex.lock();
    mSocketOpen = false;
    mSocket.close();
    mOutputMutex.unlock();
    mConnected = false;
    VU_DELETE(mHello);
    mHello = nullptr;
}

void LkIo::sendCommand(LkCommand& command)
{
    // Only queues the frame. One lock around id, length and payload keeps frames from different
    // threads from mixing.
    mOutputMutex.lock();
    int length = command.getCount();
    mOutput.writeInt16(command.getId());
    mOutput.writeInt32(length);
    mOutput.writeBuffer(command, (unsigned long)length);
    mOutputMutex.unlock();
}

void LkIo::flush()
{
    mOutputMutex.lock();
    // File output takes precedence over the socket and needs no connection.
    if (mWriteToFile)
    {
        mFileOutput.writeBuffer(mOutput.getData(), (unsigned long)mOutput.getSize());
    }
    else if (mSocketOpen)
    {
        // A frame cut off by a failed send would leave the tool reading
        // garbage, so the connection ends instead; the server thread then
        // sees its reads fail and cleans up.
        bool sent = mSocket.writeBuffer(mOutput.getData(), (unsigned long)mOutput.getSize());
        if (!mSocket.flush() || !sent)
            mSocket.shutdown();
    }
    // Runs in every case, so frames flushed with neither a file nor an open socket are discarded
    // instead of piling up.
    mOutput.clear();
    mOutputMutex.unlock();
}
