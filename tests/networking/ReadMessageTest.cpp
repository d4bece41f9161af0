/*
 * Feeds a message reader by hand, without a socket. Arrives copies bytes into the room that the
 * reader offers and reports their number, as a finished read would; NeedsMore and Error then tell
 * where the parser stands.
 */
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <gtest/gtest.h>

#include "networking/ReadMessage.h"

namespace WebSocketServer {
namespace {

class ReadMessageTest : public testing::Test {
 protected:
  void Arrives(std::string_view bytes) {
    message_.OnRead({}, asio::buffer_copy(message_.Room(), asio::buffer(bytes)));
  }

  beast::flat_buffer buffer_ = MakeReadBuffer();
  http::response_parser<http::string_body> parser_;
  // Built from the two members above, so it has to be declared after them.
  IncomingMessage<false> message_{buffer_, parser_, 100};
};

// Each piece ends just inside the next line, which makes the parser consume the lines before it.
TEST_F(ReadMessageTest, AHeaderInSmallPiecesKeepsToItsLimit) {
  Arrives("HTTP/1.1 200 OK\r\nA");
  // Each turn adds 6 bytes to the 17 of the status line, so the 14th takes the total past 100.
  for (int i = 0; i < 20 && message_.NeedsMore(); ++i) Arrives(": b\r\nA");
  EXPECT_EQ(message_.Error(), http::error::header_limit);
}

TEST_F(ReadMessageTest, ABodyWithoutALengthEndsWithTheStream) {
  const std::string body(200, 'x');
  for (const char byte : "HTTP/1.1 200 OK\r\n\r\n" + body) Arrives({&byte, 1});
  EXPECT_TRUE(message_.NeedsMore());
  // With no Content-Length, the end of the stream completes the body and is not an error.
  message_.OnRead(asio::error::eof, 0);
  EXPECT_FALSE(message_.NeedsMore() || message_.Error());
  EXPECT_EQ(parser_.get().body(), body);
}

}  // namespace
}  // namespace WebSocketServer
