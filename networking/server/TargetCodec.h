#pragma once

#include <map>
#include <string>
#include <string_view>

// Request targets and their parts. Every input here ends at its first zero byte.
namespace WebSocketServer {

using QueryMap = std::map<std::string, std::string>;

// Splits `target` into its decoded path and adds its decoded parameters to `query`; of equal keys the last
// one wins. A "+" is not a blank, and a "%" without two hexadecimal digits stands for itself.
void parseTarget(std::string_view target, std::string& path, QueryMap& query);

std::string buildTarget(std::string_view path, const QueryMap& query);

// Appends `text` to `result`, escaping all but letters, digits and "-./_~".
void percentEncode(std::string_view text, std::string& result);

}  // namespace WebSocketServer
