/*
 * Turns a request's path and JSON body into the values that the endpoints work with. Each function
 * checks what it reads and throws before the cloud is asked. The functions share no state, so the
 * order in which an endpoint calls them decides which of several mistakes is reported.
 */
#include "service/rest/RequestParameters.h"

#include <boost/algorithm/string/replace.hpp>

#include "networking/JsonNumber.h"
#include "service/cloud/CloudAnswers.h"
#include "service/cloud/Failures.h"
#include "service/rest/FailureStatus.h"

namespace CloudQuorral {
namespace {

using WebSocketServer::LowBitsOfNumberOrBoolean;

// The name and the version, such as "node" and "v1".
constexpr std::size_t kRouteSegments = 2;

const Json& Required(const Json& body, const std::string& key) {
  // Needed because operator[] on a const object must not be given a missing key.
  if (!body.contains(key)) throw InvalidInput("Missing " + key + " in request");
  return body[key];
}

}  // namespace

std::unique_ptr<ZelCloudContext> contextFromRequest(const Json& body) {
  if (!body.contains("host") || !body.contains("token"))
    throw InvalidInput("Missing host or token in request");
  ZelAddress address{body["host"].get<std::string>()};
  // A fraction is cut off, so 8080.9 gives port 8080. A string such as "443" raises the JSON
  // library's error.
  if (body.contains("port")) address.port = static_cast<std::int32_t>(LowBitsOfNumberOrBoolean(body["port"]));
  if (body.contains("useSSL")) address.useSSL = body["useSSL"].get<bool>();
  return std::make_unique<ZelCloudContext>(std::move(address), body["token"].get<std::string>());
}

std::string cloudPathFromRequest(const RestRequest& request) {
  std::string path;
  for (std::size_t index = kRouteSegments; index < request.path.size(); ++index) {
    const std::string& segment = request.path[index];
    if (segment == "." || segment == "..") throw InvalidInput("Dot segment in cloud path");
    // The segments "", "main" and "f" give "main/f", because no slash is added while the path is
    // empty.
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

std::string localPathFromRequest(const RestRequest& request) {
  // Comes before the body is read, so a remote caller learns nothing about its parameters.
  if (!request.localPeer) throw Forbidden("Local files are served only to callers on this machine");
  std::string path;
  for (const Json& byte : Required(request.body, "path").get_ref<const Json::array_t&>()) {
    // Only the low eight bits count: 303 is 256 + 47 and gives '/'.
    path += static_cast<char>(LowBitsOfNumberOrBoolean(byte));
  }
  // The system would take a zero byte for the end of the name and open another file.
  if (path.find('\0') != std::string::npos) throw InvalidInput("Zero byte in local path");
  return path;
}

std::string targetNameFromRequest(const Json& body) {
  return Required(body, "targetName").get<std::string>();
}

// The comparison is exact, so "document" asks for a folder.
bool asksForDocument(const Json& body) { return body.contains("nodeType") && body["nodeType"] == "Document"; }

std::string withoutToken(std::string text, const Json& body) {
  constexpr std::size_t kShortestSecret = 8;
  // Null if the token is not a string; the text then stays as it is.
  const auto* token = JsonValueAt(body, {"token"}).get_ptr<const std::string*>();
  if (token && token->size() >= kShortestSecret) boost::replace_all(text, *token, "<token>");
  return text;
}

}  // namespace CloudQuorral
