/*
 * Chooses an HTTP status by the dynamic type of the failure, and falls back to an internal server
 * error for types it does not know.
 */
#include "service/rest/FailureStatus.h"

#include "networking/Status.h"
#include "service/cloud/Failures.h"

namespace CloudQuorral {

namespace Status = WebSocketServer::Status;

int statusFromException(const std::runtime_error& failure) {
  constexpr int kFirstFailureStatus = 300;
  constexpr int kLastFailureStatus = 599;
  if (const auto* cloud = dynamic_cast<const CloudFailure*>(&failure)) {
    // Both ends count: 300 and 599 are passed on, while 204 or 600 becomes a bad gateway.
    const bool saysFailure = cloud->Status() >= kFirstFailureStatus && cloud->Status() <= kLastFailureStatus;
    return saysFailure ? static_cast<int>(cloud->Status()) : Status::kBadGateway;
  }
  if (dynamic_cast<const InvalidInput*>(&failure)) return Status::kBadRequest;
  if (dynamic_cast<const Forbidden*>(&failure)) return Status::kForbidden;
  return Status::kInternalServerError;
}

}  // namespace CloudQuorral
