#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/basic_parser.hpp>

#include "networking/Asio.h"

// Reading one whole HTTP message, for the server and both clients. Beast's own read loops cannot hold a
// header to its limit: the parser forgets the lines that it has consumed, so one sent in small pieces could
// grow without end.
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

// The progress of one message from a buffer into a parser, both of which must outlive it. It does no I/O.
template <bool isRequest>
class IncomingMessage {
 public:
  IncomingMessage(beast::flat_buffer& buffer, http::basic_parser<isRequest>& parser,
                  std::uint32_t headerLimit)
      : buffer_(buffer), parser_(parser), headerLimit_(headerLimit) {
    parser.header_limit(headerLimit);
    ParseBuffered();
  }

  bool NeedsMore() const { return !error_ && !parser_.is_done(); }
  error_code Error() const { return error_; }
  std::size_t Consumed() const { return consumed_; }

  // Where to read to, and then what came of that read.
  asio::mutable_buffer Room() { return buffer_.prepare(beast::read_size(buffer_, kReadBufferLimit)); }

  void OnRead(error_code error, std::size_t size) {
    buffer_.commit(size);
    if (!error) {
      ParseBuffered();
    } else if (error != asio::error::eof) {
      error_ = error;
    } else if (parser_.got_some()) {
      parser_.put_eof(error_);
    } else {
      error_ = http::error::end_of_stream;
    }
  }

 private:
  // The parser returns at the end of the header, so no byte of the body is counted against the limit.
  void ParseBuffered() {
    while (NeedsMore() && buffer_.size() != 0) {
      const bool inHeader = !parser_.is_header_done();
      const std::size_t size = parser_.put(buffer_.data(), error_);
      buffer_.consume(size);
      consumed_ += size;
      if (inHeader && consumed_ > headerLimit_) error_ = http::error::header_limit;
    }
    if (error_ != http::error::need_more) return;
    error_ = buffer_.size() < buffer_.max_size() ? error_code() : http::error::buffer_overflow;
  }

  beast::flat_buffer& buffer_;
  http::basic_parser<isRequest>& parser_;
  const std::uint32_t headerLimit_;
  std::size_t consumed_ = 0;
  error_code error_;
};

template <class Stream, bool isRequest>
error_code ReadMessage(Stream& stream, IncomingMessage<isRequest> message) {
  while (message.NeedsMore()) {
    error_code error;
    const std::size_t size = stream.read_some(message.Room(), error);
    message.OnRead(error, size);
  }
  return message.Error();
}

// Calls `done` with the error and the number of bytes consumed, never before it has returned. `done` must
// keep the stream, the buffer and the parser alive.
template <class Stream, bool isRequest, class Completion>
void AsyncReadMessage(Stream& stream, IncomingMessage<isRequest> message, Completion done) {
  if (!message.NeedsMore()) {
    asio::post(stream.get_executor(),
               [message, done = std::move(done)]() mutable { done(message.Error(), message.Consumed()); });
    return;
  }
  const asio::mutable_buffer room = message.Room();
  stream.async_read_some(
      room, [&stream, message, done = std::move(done)](error_code error, std::size_t size) mutable {
        message.OnRead(error, size);
        if (message.NeedsMore()) return AsyncReadMessage(stream, message, std::move(done));
        done(message.Error(), message.Consumed());
      });
}

}  // namespace WebSocketServer
