#pragma once

#include <concepts>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <string_view>

// The library's log. Every line has a tag and a level, and goes to std::clog when its tag's level is not 0
// and at least the line's. Everything here is thread-safe.
namespace WebSocketServer {

inline constexpr std::string_view kServerTag = "server.xhrserver";
inline constexpr std::string_view kHTTPClientTag = "client.xhrserver";
inline constexpr std::string_view kPoolTag = "connectionpool";
inline constexpr std::string_view kWebSocketTag = "client.websocketserver";
inline constexpr std::string_view kRpcTag = "rpc.client.websocketserver";

inline constexpr std::uint64_t kLogFailures = 1;  // the level of every tag at the start
inline constexpr std::uint64_t kLogExchanges = 10;
inline constexpr std::uint64_t kLogProgress = 20;
inline constexpr std::uint64_t kLogWholeInput = 32;   // excerpts are made from the whole text
inline constexpr std::uint64_t kLogWholeOutput = 33;  // excerpts are not cut at all

bool IsLogEnabled(std::string_view tag, std::uint64_t level);
void SetLogLevel(std::string_view tag, std::uint64_t level);

// Sets the level of every tag that has none of its own.
void SetDefaultLogLevel(std::uint64_t level);
void ResetLogLevels();

// Keeps other threads' lines out while it lives. IsLogEnabled may be called under it.
class LogOutputGuard {
 public:
  LogOutputGuard();

 private:
  const std::lock_guard<std::mutex> lock_;
};

// Writes the pieces as one line. A piece that is costly to make can be given as a function, which is called
// only when the line is written.
template <class... Pieces>
void Log(std::string_view tag, std::uint64_t level, const Pieces&... pieces) {
  if (!IsLogEnabled(tag, level)) return;
  const auto write = []<class Piece>(const Piece& piece) {
    if constexpr (std::invocable<Piece>) {
      std::clog << piece();
    } else {
      std::clog << piece;
    }
  };
  const LogOutputGuard guard;
  (write(pieces), ...);
  std::clog << std::endl;
}

}  // namespace WebSocketServer
