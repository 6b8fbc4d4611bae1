#include "link/LkCommand.h"
#include "link/LkGlobals.h"
#include "link/LkIo.h"

#include "engine/net/NetTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;

namespace
{

typedef std::vector<unsigned char> Bytes;

// Polls a condition the server thread brings about; bounded so that a
// broken server fails the test instead of hanging it.
template <class F>
bool eventually(F condition)
{
    for (int i = 0; i < 20000; i++)
    {
        if (condition())
            return true;
        usleep(1000);
    }
    return false;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A link server on a loopback listener with an ephemeral port, run on its
// own thread as a host program would.
struct LinkServer : public ::testing::Test
{
    LkIo io;
    int listener = -1;
    int port = 0;

    void SetUp() override
    {
        gAppName = "";
        listener = listenLoopback(port);
        ASSERT_GE(listener, 0);
        io.getServerSocket().setDescriptor(listener);
        io.start(256 * 1024);
    }

    void TearDown() override
    {
        // A shut-down listener makes the blocked accept fail; the quit flag
        // then ends the loop.
        io.signalQuit();
        shutdown(listener, SHUT_RDWR);
        io.wait();
        gAppName = "";
    }

    // Connects a tool and reads the greeting and the hello frame.
    int connectTool(Bytes* hello = nullptr)
    {
        int tool = connectLoopback(port);
        EXPECT_GE(tool, 0);
        Bytes greeting = readExactly(tool, 4);
        EXPECT_EQ((Bytes{0xDE, 0x55, 0xC0, 0xDE}), greeting);
        Bytes header = readExactly(tool, 6);
        EXPECT_EQ(6u, header.size());
        int length = 0;
        if (header.size() == 6)
            memcpy(&length, header.data() + 2, 4);
        Bytes payload = readExactly(tool, (size_t)length);
        if (hello)
            *hello = concat({header, payload});
        EXPECT_TRUE(eventually([&] { return io.isConnected(); }));
        return tool;
    }

    Bytes takeInput()
    {
        io.getInputMutex().lock();
        Bytes bytes((size_t)io.getInput().getCount());
        io.getInput().readBuffer(bytes.data(), bytes.size());
        io.getInputMutex().unlock();
        return bytes;
    }

    int inputCount()
    {
        io.getInputMutex().lock();
        int count = io.getInput().getCount();
        io.getInputMutex().unlock();
        return count;
    }

    void closeTool(int tool)
    {
        close(tool);
        EXPECT_TRUE(eventually([&] { return !io.isConnected(); }));
    }
};

// The first bytes of a file the link wrote, and the file gone.
Bytes takeFile(std::string const& path)
{
    Bytes bytes(16);
    size_t size = 0;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        size = fread(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    unlink(path.c_str());
    bytes.resize(size);
    return bytes;
}

Bytes frameHeader(short id, int length)
{
    return Bytes{(unsigned char)(id >> 8), (unsigned char)id, (unsigned char)(length >> 24),
                 (unsigned char)(length >> 16), (unsigned char)(length >> 8), (unsigned char)length};
}

} // namespace

TEST_F(LinkServer, GreetsThenSendsTheHello)
{
    Bytes hello;
    int tool = connectTool(&hello);
    ASSERT_EQ(62u, hello.size());
    Bytes const head = {0x01, 0x00, 0x38, 0x00, 0x00, 0x00,  // id 1, length 56
                        0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,  // 2048, 1536
                        0x40, 0x42, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00}; // 1000000 ticks
    EXPECT_EQ(head, Bytes(hello.begin(), hello.begin() + 22));
    // After the server thread's id: empty name, time 0, empty computer name
    // and architecture, one processor, empty user and path, process 0.
    Bytes const tail = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(tail, Bytes(hello.begin() + 26, hello.end()));
    EXPECT_FALSE(gReadyToConnect);
    closeTool(tool);
    EXPECT_TRUE(eventually([] { return gReadyToConnect.load(); }));
}

TEST_F(LinkServer, HelloCarriesTheApplicationName)
{
    gAppName = "Dribbo";
    Bytes hello;
    int tool = connectTool(&hello);
    ASSERT_EQ(68u, hello.size());
    EXPECT_EQ(0x3E, hello[2]);
    EXPECT_EQ((Bytes{6, 0, 0, 0, 'D', 'r', 'i', 'b', 'b', 'o'}), Bytes(hello.begin() + 26, hello.begin() + 36));
    closeTool(tool);
}

TEST_F(LinkServer, ToolFramesReachTheFifoInLittleEndian)
{
    int tool = connectTool();
    ASSERT_TRUE(sendAll(tool, Bytes{0x00, 0x07, 0x00, 0x00, 0x00, 0x03, 0x41, 0x42, 0x43}));
    ASSERT_TRUE(sendAll(tool, frameHeader(0x0102, 0)));
    EXPECT_TRUE(eventually([&] { return inputCount() == 15; }));
    EXPECT_EQ((Bytes{0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43, 0x02, 0x01, 0, 0, 0, 0}),
              takeInput());
    closeTool(tool);
}

TEST_F(LinkServer, HostCommandsGoToTheTool)
{
    int tool = connectTool();
    LkCommand command(5);
    command.writeInt32(0x11223344);
    io.sendCommand(command);
    EXPECT_EQ(0, command.getCount());
    io.flush();
    EXPECT_EQ((Bytes{0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11}), readExactly(tool, 10));
    closeTool(tool);
}

TEST_F(LinkServer, ANewToolStartsFromEmptyTables)
{
    int first = connectTool();
    ASSERT_TRUE(sendAll(first, frameHeader(3, 1)));
    ASSERT_TRUE(sendAll(first, Bytes{9}));
    EXPECT_TRUE(eventually([&] { return inputCount() == 7; }));
    closeTool(first);

    gApiMutex.lock();
    gZones.add(LkZone{1, 2, 3});
    gStringCache.store(1, "zone");
    gMessageStream.writeInt32(1);
    gApiMutex.unlock();

    int second = connectTool();
    // The server holds the API mutex from the accept through the hello.
    gApiMutex.lock();
    EXPECT_EQ(0, gZones.getCount());
    EXPECT_EQ(0, gStringCache.getUsedCount());
    EXPECT_FALSE(gMessageStream.hasMoreData());
    gApiMutex.unlock();
    EXPECT_EQ(0, inputCount());
    closeTool(second);
}

TEST_F(LinkServer, CommandsQueuedWithoutAToolAreDropped)
{
    LkCommand command(9);
    command.writeInt32(1);
    io.sendCommand(command);
    io.flush();
    Bytes hello;
    int tool = connectTool(&hello);
    LkCommand next(4);
    io.sendCommand(next);
    io.flush();
    EXPECT_EQ((Bytes{0x04, 0x00, 0, 0, 0, 0}), readExactly(tool, 6));
    closeTool(tool);
}

TEST_F(LinkServer, WriteToFileSendsTheFramesToTheFile)
{
    int tool = connectTool();
    std::string path = std::string("/tmp/dribbo-link-") + std::to_string(getpid()) + ".bin";
    ASSERT_TRUE(io.getFileOutputStream().open(path.c_str()));
    io.setWriteToFile(true);
    LkCommand toFile(6);
    toFile.writeInt16(0x0A0B);
    io.sendCommand(toFile);
    io.flush();
    io.getFileOutputStream().close();

    io.setWriteToFile(false);
    LkCommand toTool(8);
    io.sendCommand(toTool);
    io.flush();
    // The first frame the tool sees after the hello is the second one.
    EXPECT_EQ((Bytes{0x08, 0x00, 0, 0, 0, 0}), readExactly(tool, 6));

    EXPECT_EQ((Bytes{0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x0A}), takeFile(path));
    closeTool(tool);
}

// A frame cut off by the tool's disconnect never reaches the host: a half
// frame in the FIFO would leave the reader out of step.
TEST_F(LinkServer, TruncatedFrameIsDroppedAndTheServerWaitsAgain)
{
    int tool = connectTool();
    ASSERT_TRUE(sendAll(tool, concat({frameHeader(2, 1), Bytes{'x'}})));
    ASSERT_TRUE(sendAll(tool, concat({frameHeader(3, 10), Bytes{'a', 'b', 'c', 'd'}})));
    closeTool(tool);
    EXPECT_EQ((Bytes{0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 'x'}), takeInput());
    EXPECT_TRUE(eventually([] { return gReadyToConnect.load(); }));

    int half = connectTool();
    ASSERT_TRUE(sendAll(half, Bytes{0x00, 0x01, 0x00}));
    closeTool(half);
    EXPECT_EQ(0, inputCount());
}

TEST_F(LinkServer, OversizedOrNegativeLengthsEndTheConnection)
{
    int const lengths[] = {LkIo::MAX_FRAME_PAYLOAD + 1, 0x7FFFFFFF, -1, (int)0x80000000};
    for (int length : lengths)
    {
        int tool = connectTool();
        ASSERT_TRUE(sendAll(tool, frameHeader(1, length)));
        EXPECT_TRUE(peerClosed(tool)) << length;
        closeTool(tool);
        EXPECT_EQ(0, inputCount()) << length;
    }
}

TEST_F(LinkServer, LargestAllowedFrameIsDelivered)
{
    int tool = connectTool();
    Bytes payload((size_t)LkIo::MAX_FRAME_PAYLOAD);
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = (unsigned char)(i * 13);
    ASSERT_TRUE(sendAll(tool, concat({frameHeader(4, LkIo::MAX_FRAME_PAYLOAD), payload})));
    EXPECT_TRUE(eventually([&] { return inputCount() == 6 + LkIo::MAX_FRAME_PAYLOAD; }));
    Bytes input = takeInput();
    ASSERT_EQ(payload.size() + 6, input.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), input.begin() + 6));
    closeTool(tool);
}

// A host that never reads must not let a tool fill memory without end.
TEST_F(LinkServer, UnreadInputIsBounded)
{
    int tool = connectTool();
    int const length = LkIo::MAX_FRAME_PAYLOAD;
    int const fits = LkIo::MAX_PENDING_INPUT / (6 + length);
    Bytes frame = concat({frameHeader(4, length), Bytes((size_t)length, 'p')});
    bool sent = true;
    for (int i = 0; i < fits + 2 && sent; i++)
        sent = sendAll(tool, frame);
    EXPECT_TRUE(peerClosed(tool));
    closeTool(tool);
    EXPECT_EQ(fits * (6 + length), inputCount());
}

TEST_F(LinkServer, GarbageGreetingFromAToolIsRefused)
{
    int tool = connectTool();
    char const request[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(sendAll(tool, request, sizeof(request) - 1));
    EXPECT_TRUE(peerClosed(tool));
    closeTool(tool);
    EXPECT_EQ(0, inputCount());

    // Still serving.
    int next = connectTool();
    closeTool(next);
}

TEST(LinkServerWithoutSocket, FailedAcceptLeavesTheApiMutexFree)
{
    LkIo io;
    io.setRetryDelay(0.0f);
    for (int attempt = 0; attempt < 3; attempt++)
    {
        io.serveOnce();
        EXPECT_FALSE(gReadyToConnect);
        EXPECT_FALSE(io.isConnected());
        // Another thread can take the mutex between attempts.
        std::thread other([] {
            gApiMutex.lock();
            gApiMutex.unlock();
        });
        other.join();
    }
}

TEST(LinkServerWithoutSocket, FlushWithoutAToolSendsNothing)
{
    LkIo io;
    LkCommand command(2);
    command.writeInt32(5);
    io.sendCommand(command);
    EXPECT_EQ(0, command.getCount());
    io.flush();
    io.flush();
    EXPECT_FALSE(io.isConnected());

    // The frame went nowhere and is gone: a flush to a file afterwards
    // writes nothing that was queued before it.
    std::string path = std::string("/tmp/dribbo-link-flush-") + std::to_string(getpid()) + ".bin";
    ASSERT_TRUE(io.getFileOutputStream().open(path.c_str()));
    io.setWriteToFile(true);
    io.flush();
    io.getFileOutputStream().close();
    EXPECT_EQ(Bytes{}, takeFile(path));
}
