#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "networking/server/TypedHandler.h"
#include "service/cloud/ZelCloudContext.h"

// Reads what callers send. A missing key or a value that cannot be used is an InvalidInput; a key of the
// wrong JSON type raises the JSON library's error.
namespace CloudQuorral {

using RestRequest = WebSocketServer::TypedRequest<Json>;

// The account that "host", "token", "port" and "useSSL" name.
std::unique_ptr<ZelCloudContext> contextFromRequest(const Json& body);

// What follows the route in the request's path, less leading slashes. Refuses the segments "." and "..".
std::string cloudPathFromRequest(const RestRequest& request);

// The local file whose name "path" spells, byte by byte. Refuses a zero byte, and throws Forbidden for a
// caller on another machine.
std::string localPathFromRequest(const RestRequest& request);

std::string targetNameFromRequest(const Json& body);

// Whether "nodeType" asks for a document. Anything else asks for a folder.
bool asksForDocument(const Json& body);

// `text` with "<token>" in place of the caller's token, which the cloud may have quoted. A token of a few
// letters is left alone: it protects nothing, and would be found inside ordinary words.
std::string withoutToken(std::string text, const Json& body);

}  // namespace CloudQuorral
