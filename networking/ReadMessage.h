#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>

#include "networking/Asio.h"

// Reading one whole HTTP message, for the server and both clients. The header is read in a step of its own
// because the parser's limit alone is inexact: it overlooks the lines that it has already consumed.
namespace WebSocketServer {

namespace beast = boost::beast;
namespace http = boost::beast::http;

inline constexpr unsigned kHTTP11 = 11;

// The most that a read buffer holds. Bodies only pass through it. The bound is for chunk headers and
// trailers, which have no other, and which make the parser throw once a field outgrows 64 KiB.
inline constexpr std::size_t kReadBufferLimit = 65'536;

// A buffer that takes up to `readSize` bytes from its stream at a time.
inline beast::flat_buffer MakeReadBuffer(std::size_t readSize = kReadBufferLimit) {
  beast::flat_buffer buffer(kReadBufferLimit);
  buffer.reserve(readSize);
  return buffer;
}

template <class Stream, class Parser>
error_code ReadMessage(Stream& stream, beast::flat_buffer& buffer, Parser& parser,
                       std::uint32_t headerLimit) {
  error_code error;
  parser.header_limit(headerLimit);
  if (http::read_header(stream, buffer, parser, error) > headerLimit) return http::error::header_limit;
  if (!error && !parser.is_done()) http::read(stream, buffer, parser, error);
  return error;
}

// Parses as much of the body as has come with the header, and returns the bytes consumed. That is mostly all
// of it, which saves a turn of the I/O loop.
template <class Parser>
std::size_t ParseBuffered(beast::flat_buffer& buffer, Parser& parser, error_code& error) {
  if (parser.is_done() || buffer.size() == 0) return 0;
  parser.eager(true);
  const std::size_t size = parser.put(buffer.data(), error);
  buffer.consume(size);
  if (error == http::error::need_more) error = {};
  return size;
}

// Calls `done` with the error and the number of bytes consumed. `done` must keep the other arguments alive.
template <class Stream, class Parser, class Completion>
void AsyncReadMessage(Stream& stream, beast::flat_buffer& buffer, Parser& parser, std::uint32_t headerLimit,
                      Completion done) {
  parser.header_limit(headerLimit);
  auto onHeader = [&, headerLimit, done = std::move(done)](error_code error, std::size_t size) mutable {
    if (size > headerLimit) error = http::error::header_limit;
    if (!error) size += ParseBuffered(buffer, parser, error);
    if (error || parser.is_done()) return done(error, size);
    http::async_read(stream, buffer, parser,
                     [size, done = std::move(done)](error_code lateError, std::size_t rest) mutable {
                       done(lateError, size + rest);
                     });
  };
  http::async_read_header(stream, buffer, parser, std::move(onHeader));
}

}  // namespace WebSocketServer
