#pragma once
// Socket helpers of the loopback test servers.

namespace tessellor::testing {

// Shuts down the server's end of its connections (sockets of this process
// whose own end is the port and that have a peer; with a peer port, only the
// connection from there). A stopped server then answers nothing more and
// never waits out the keep-alive time of a client that holds its connection.
void sever_connections(int port, int peer_port = 0);

}  // namespace tessellor::testing
