/*
 * Checks the parsers for incoming messages at their limits: binary envelopes, the keys of
 * attachments, and numbers used as ids. They are plain functions, so the tests pass in text and
 * compare the result or expect an exception.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "networking/JsonNumber.h"
#include "networking/websocket/RpcMessages.h"

namespace WebSocketServer {
namespace {

TEST(RpcMessages, EnvelopesMustBeComplete) {
  // An envelope is a length byte and the key, a length byte and the name, then the payload. The
  // octal \310 is 200, which would be negative if the byte were read as a signed char.
  const std::string message = "\1k\310" + std::string(200, 'n') + "payload";
  const Envelope envelope = ParseEnvelope(message);
  EXPECT_EQ(envelope.key, "k");
  EXPECT_EQ(envelope.name, std::string(200, 'n'));
  EXPECT_EQ(envelope.payload, "payload");
  EXPECT_EQ(ParseEnvelope("\1k\1n").payload, "");
  // Each text ends before a length byte or before the number of bytes it announces, as in "\2k",
  // which promises two and has one.
  for (const char* cut : {"", "\2k", "\1k", "\1k\2n"}) EXPECT_THROW(ParseEnvelope(cut), std::exception);
}

TEST(RpcMessages, AttachmentKeys) {
  // Each part is read up to the first character that does not fit, so in "7x.2" the x hides the
  // second part, which becomes 0. A dot with nothing behind it is an error. So is 2147483648, one
  // above the largest 32-bit int, although -1 is accepted and wraps round to the largest 64-bit
  // value.
  const std::pair<const char*, AttachmentKey> cases[] = {
      {"7.2", {7, 2}}, {"7", {7, 0}}, {" +7. 2x", {7, 2}}, {"7x.2", {7, 0}}, {"-1", {UINT64_MAX, 0}}};
  for (const auto& [text, key] : cases) EXPECT_EQ(ParseAttachmentKey(text), key) << text;
  for (const char* text : {"", "x", "7.", "2147483648"})
    EXPECT_THROW(ParseAttachmentKey(text), std::exception);
}

TEST(RpcMessages, AnyNumberGivesAnId) {
  // Fractions are cut towards zero before the bits are taken, so -1.9 becomes -1 and then the
  // largest 64-bit value. A number far beyond 64 bits, such as 1e300, gives 0.
  const std::pair<const char*, std::uint64_t> cases[] = {{"18446744073709551615", UINT64_MAX},
                                                         {"-1", UINT64_MAX},
                                                         {"7.9", 7},
                                                         {"-1.9", UINT64_MAX},
                                                         {"1e300", 0},
                                                         {"true", 1}};
  for (const auto& [text, bits] : cases)
    EXPECT_EQ(LowBitsOfNumberOrBoolean(ParseJsonMessage(text)), bits) << text;
  EXPECT_THROW(LowBitsOfNumber(true), nlohmann::json::type_error);
}

}  // namespace
}  // namespace WebSocketServer
