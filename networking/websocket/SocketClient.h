#pragma once

#include <memory>

#include "networking/websocket/Client.h"

namespace WebSocketServer {

// The session of `owner`: a SocketClient over TLS or over plain TCP, as the address says.
std::unique_ptr<Client::Impl> MakeSocketClient(Client& owner, const Address& address);

}  // namespace WebSocketServer
