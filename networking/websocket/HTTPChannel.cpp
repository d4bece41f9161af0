#include "networking/websocket/HTTPChannel.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/write.hpp>

#include "networking/Log.h"
#include "networking/LogExcerpt.h"
#include "networking/WireSafety.h"
#include "networking/websocket/BodyReader.h"

namespace WebSocketServer {
namespace {

constexpr std::uint32_t kStreamResponseHeaderLimit = 8'192;
constexpr std::uint64_t kStreamResponseBodyLimit = 8'388'608;

template <class Stream>
bool WriteStreamed(Stream& stream, ClientRequest& request, std::istream& body) {
  BodyReader reader(body);
  if (reader.Failed()) return false;
  request.prepare_payload();
  if (reader.Length() != 0) request.content_length(reader.Length());

  error_code error;
  http::write(stream, std::as_const(request), error);  // the header: its own body is empty
  while (!error) {
    const std::string_view piece = reader.NextPiece();
    if (piece.empty()) return !reader.Failed();
    asio::write(stream, asio::buffer(piece), error);
  }
  return false;
}

}  // namespace

template <class Stream>
int HTTPChannel<Stream>::Request(http::verb verb, const std::string& target, const std::string& body,
                                 TMediaType type, const BodySink& out) {
  ClientRequest request = StartRequest(verb, target, type);
  request.set(http::field::user_agent, kUserAgent);
  SetFields(request, headers_);
  request.body() = body;
  request.prepare_payload();

  std::unique_ptr<Stream> stream = TakeConnection();
  if (!stream) return kNotSent;
  Log(kRpcTag, kLogProgress, request.method_string(), " ", target, " : ", body);
  error_code error;
  http::write(*stream, std::as_const(request), error);
  if (error) return kNotSent;

  auto response = ReadResponse(std::move(stream), {kResponseHeaderLimit, kNoBodyLimit});
  if (!response) return kNotSent;
  out(std::move(response->body()));
  return static_cast<int>(response->result_int());
}

template <class Stream>
int HTTPChannel<Stream>::RequestStream(http::verb verb, const std::string& target, std::istream& body,
                                       const BodySink& out) {
  ClientRequest request = StartRequest(verb, target, TMediaType::Binary);
  SetFields(request, headers_);

  std::unique_ptr<Stream> stream = TakeConnection();
  if (!stream || !WriteStreamed(*stream, request, body)) return kNotSent;

  auto response = ReadResponse(std::move(stream), {kStreamResponseHeaderLimit, kStreamResponseBodyLimit});
  if (!response) return kNotSent;
  Log(kWebSocketTag, kLogProgress, "RESPONSE  ", response->result_int(), " : ",
      [&] { return LogExcerpt(response->body(), false); });
  out(std::move(response->body()));
  return static_cast<int>(response->result_int());
}

template <class Stream>
ClientRequest HTTPChannel<Stream>::StartRequest(http::verb verb, const std::string& target,
                                                TMediaType type) const {
  RequireSafeRequest(connector_.Host(), target, headers_);
  ClientRequest request = MakeClientRequest(verb, connector_.Host(), target);
  SetContentType(request, type);
  return request;
}

template <class Stream>
std::unique_ptr<Stream> HTTPChannel<Stream>::TakeConnection() {
  if (std::unique_ptr<Stream> kept = std::move(httpStream_); kept && IsQuiet(*kept)) {
    SocketOf(*kept).non_blocking(false);
    return kept;
  }
  return connector_.Connect([](std::optional<int>) {});
}

template <class Stream>
std::optional<http::response<ResponseBody>> HTTPChannel<Stream>::ReadResponse(std::unique_ptr<Stream> stream,
                                                                              Limits limits) {
  ResponseParser parser;
  parser.body_limit(limits.body);
  beast::flat_buffer buffer = MakeReadBuffer();
  if (ReadMessage(*stream, IncomingMessage(buffer, parser, limits.header))) return std::nullopt;
  if (parser.keep_alive() && !LeavesStrayBytes(parser, buffer)) httpStream_ = std::move(stream);
  return parser.release();
}

template class HTTPChannel<tcp::socket>;
template class HTTPChannel<TlsStream>;

}  // namespace WebSocketServer
