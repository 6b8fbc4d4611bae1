#pragma once

#include "base/VuCompress.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileOutputStream.h"
#include "base/VuMemoryStream.h"
#include "base/VuMutex.h"
#include "base/VuTcpServerSocket.h"
#include "base/VuTcpSocket.h"
#include "base/VuThread.h"
#include "link/VuFifoStream.h"

#include <atomic>

class LkCommand;

// The TCP side of the profiling link: waits for one desktop tool, greets it,
// sends the hello command and then gathers the tool's frames into the
// incoming FIFO for the host program, while the host queues frames of its
// own with sendCommand and sends them with flush. The host program binds and
// listens, stores the listening descriptor in getServerSocket() and starts
// the thread.
class LkIo : public VuThread
{
public:
    // Sent big-endian as the very first bytes of every connection.
    static int const GREETING = (int)0xDE55C0DE;
    static short const HELLO_COMMAND = 1;
    // The largest payload a tool may send in one frame; a bigger length ends
    // the connection before anything is allocated for it.
    static int const MAX_FRAME_PAYLOAD = 1 << 20;
    // Bytes of received frames the host program may leave unread; a tool
    // that would pass it is disconnected.
    static int const MAX_PENDING_INPUT = 8 << 20;
    // How long one send may wait on a tool that stopped reading before the
    // connection is dropped.
    static constexpr float SEND_TIMEOUT = 2.0f;

    LkIo();
    ~LkIo() override;

    void sendCommand(LkCommand& command);
    void flush();

    VuTcpServerSocket& getServerSocket() { return mServer; }
    VuMutex& getInputMutex() { return mInputMutex; }
    // Read only while holding getInputMutex().
    VuFifoStream<1024>& getInput() { return mInput; }
    VuFileOutputStream& getFileOutputStream() { return mFileOutput; }
    VuFileInputStream& getFileInputStream() { return mFileInput; }
    void setWriteToFile(bool toFile) { mWriteToFile = toFile; }
    bool isConnected() const { return mConnected; }

    // One pass of the server loop: one accept and, when it succeeds, the
    // whole connection up to its disconnect. run() repeats it.
    void serveOnce();
    // The pause after a failed accept; one second unless a test shortens it.
    void setRetryDelay(float seconds) { mRetryDelay = seconds; }

protected:
    void run() override;

private:
    void setUpConnection();
    void receiveFrames();
    void disconnect();
    void buildHello(LkCommand& hello);

    std::atomic<bool> mWriteToFile;
    std::atomic<bool> mConnected;
    VuFileOutputStream mFileOutput;
    VuFileInputStream mFileInput;
    VuMutex mInputMutex;
    VuMutex mOutputMutex;
    VuTcpSocket mSocket;
    VuFifoStream<1024> mInput;
    VuMemoryStream<1024> mOutput;
    VuTcpServerSocket mServer;
    VuCompress mCompress[2];
    // True, under mOutputMutex, from the greeting to the disconnect: only then
    // may anyone but the server thread touch the socket.
    bool mSocketOpen;
    LkCommand* mHello;
    float mRetryDelay;
};
