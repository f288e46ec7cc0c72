/*
 * Finds the sockets by walking this process's own descriptors in /proc and asking the kernel for
 * both ends of each, so the server that owns them need not hand them over. They are shut down but
 * not closed: each descriptor stays its owner's to close.
 */
#include "tests/support/loopback_sockets.h"

#include <charconv>
#include <filesystem>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

namespace tessellor::testing {

void sever_connections(int port, int peer_port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
        sockaddr_in local{}, peer{};
        socklen_t local_len = sizeof local, peer_len = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) != 0) continue;
        if (local.sin_family != AF_INET || ntohs(local.sin_port) != port) continue;
        // A listening socket has no peer, so getpeername fails and the listener on the same port
        // is left alone.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0) continue;
        if (peer_port != 0 && ntohs(peer.sin_port) != peer_port) continue;
        ::shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace tessellor::testing
