/*
 * Asks the server to stop and then still fills in the reply, an empty JSON object with status 200.
 */
#include "service/rest/ZelShutdownHandler.h"

#include <ostream>

#include "networking/MediaType.h"
#include "networking/Status.h"

namespace CloudQuorral {

int ZelShutdownHandler::handlePost(const Request&, Reply& reply) {
  server_.shutdown();
  reply.contentType = ContentTypeOf(WebSocketServer::TMediaType::Json);
  *reply.body << "{}";
  return WebSocketServer::Status::kOk;
}

}  // namespace CloudQuorral
