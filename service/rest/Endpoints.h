#pragma once

#include <nlohmann/json.hpp>

#include "networking/server/TypedXHRServer.h"

namespace CloudQuorral {

using RestServer = WebSocketServer::TypedXHRServer<nlohmann::json>;

// The GET endpoints, each under /<name>/v1. They keep no state, and block the server's worker while the cloud
// answers.
RestServer::Routes MakeRoutes();

}  // namespace CloudQuorral
