#include "fuzz/FuzzSupport.h"
#include "link/LkIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
struct Server
{
    LkIo io;
    sockaddr_in address{};
    bool ready = false;

    Server()
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, (sockaddr*)&address, sizeof(address)) != 0 || listen(listener, 4) != 0 ||
            getsockname(listener, (sockaddr*)&address, &length) != 0)
            return;
        io.getServerSocket().setDescriptor(listener);
        ready = true;
    }
};
} // namespace

// The bytes a desktop tool sends after the greeting: command frames, read
// by the server's own loop up to the tool's disconnect.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static Server sServer;
    if (!sServer.ready)
        return 0;
    int tool = socket(AF_INET, SOCK_STREAM, 0);
    if (tool < 0)
        return 0;
    if (connect(tool, (sockaddr*)&sServer.address, sizeof(sServer.address)) == 0)
    {
        // Loopback buffers hold far more than one input; the server reads
        // it all once it has accepted.
        size_t sent = 0;
        while (sent < size)
        {
            ssize_t n = send(tool, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        shutdown(tool, SHUT_WR);
        sServer.io.serveOnce();
    }
    close(tool);
    return 0;
}
