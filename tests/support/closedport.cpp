#include "closedport.h"
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <stdexcept>

namespace {
#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
using AddressLength = int;
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) { close(s); }
using AddressLength = socklen_t;
#endif
} // namespace

int ClosedLoopbackPort() {
#ifdef _WIN32
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw std::runtime_error("ClosedLoopbackPort: no Windows sockets");
#endif
    const Socket s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == kNoSocket)
        throw std::runtime_error("ClosedLoopbackPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    AddressLength length = sizeof address;
    const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    CloseSocket(s);
    if (!bound)
        throw std::runtime_error("ClosedLoopbackPort: no free port on the loopback");
    return ntohs(address.sin_port);
}
