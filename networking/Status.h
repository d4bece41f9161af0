#pragma once

// The HTTP statuses that the code itself gives or expects.
namespace WebSocketServer::Status {

inline constexpr int kOk = 200;
inline constexpr int kNoContent = 204;
inline constexpr int kSeeOther = 303;
inline constexpr int kNotModified = 304;
inline constexpr int kBadRequest = 400;
inline constexpr int kForbidden = 403;
inline constexpr int kNotFound = 404;
inline constexpr int kMethodNotAllowed = 405;
inline constexpr int kInternalServerError = 500;
inline constexpr int kBadGateway = 502;
inline constexpr int kServiceUnavailable = 503;

}  // namespace WebSocketServer::Status
