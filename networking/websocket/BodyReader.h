#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace WebSocketServer {

// Reads the rest of a stream as a request body: first its length, then its pieces. Only a stream that cannot
// tell its length is held in memory whole. The last piece is given only when the stream is known to end
// there.
class BodyReader {
 public:
  explicit BodyReader(std::istream& stream);

  std::uint64_t Length() const { return length_; }

  // The stream could not be read, or did not keep its length. It has been left bad.
  bool Failed() const;

  // Valid until the next call. Empty at the end, and after a failure.
  std::string_view NextPiece();

 private:
  void ReadMore(std::size_t count);
  std::uint64_t MeasureRest();

  std::istream& stream_;
  std::string piece_;
  bool pieceGiven_ = false;
  std::uint64_t length_ = 0;
  std::uint64_t unread_ = 0;
};

}  // namespace WebSocketServer
