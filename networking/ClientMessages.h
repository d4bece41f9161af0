#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "networking/HeaderMap.h"
#include "networking/MediaType.h"
#include "networking/ReadMessage.h"

// What the two clients' HTTP requests and responses have in common.
namespace WebSocketServer {

inline constexpr const char* kUserAgent = "Boost.Beast/351";
inline constexpr std::uint32_t kResponseHeaderLimit = 16'384;
inline constexpr std::uint64_t kNoBodyLimit = std::numeric_limits<std::uint64_t>::max();

using ClientRequest = http::request<http::string_body>;

// An HTTP/1.1 request whose only field is Host. The caller has checked the texts with RequireSafeRequest.
ClientRequest MakeClientRequest(http::verb verb, std::string_view host, std::string_view target);

// Sets nothing for a value outside the enumeration.
void SetContentType(http::fields& fields, TMediaType type);

// Each entry replaces a field of its name, and goes to the end.
void SetFields(http::fields& fields, const HeaderMap& headers);

// A body that is read into one string. One that does not fit into memory fails its read, and throws nothing.
struct ResponseBody {
  using value_type = std::string;

  class reader {
   public:
    template <class Header>
    reader(Header&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, error_code& error);
    std::size_t put(asio::const_buffer bytes, error_code& error);
    static void finish(error_code& error) { error = {}; }

   private:
    value_type& body_;
  };
};

using ResponseParser = http::response_parser<ResponseBody>;

// Whether more than the response just read has come or is yet to come, and would pass for the answer to the
// next request on that connection.
bool LeavesStrayBytes(const ResponseParser& parser, const beast::flat_buffer& buffer);

}  // namespace WebSocketServer
