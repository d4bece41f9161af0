#include "networking/server/TargetCodec.h"

#include <charconv>
#include <optional>
#include <utility>

#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

namespace WebSocketServer {
namespace {

constexpr std::size_t kEscapeLength = 3;

std::string_view UpToZeroByte(std::string_view text) { return text.substr(0, text.find('\0')); }

// The byte of the escape that `text` begins with, if it does.
std::optional<char> LeadingEscape(std::string_view text) {
  if (text.size() < kEscapeLength || text.front() != '%') return std::nullopt;
  const char* end = text.data() + kEscapeLength;
  unsigned char byte = 0;
  if (std::from_chars(text.data() + 1, end, byte, 16).ptr != end) return std::nullopt;
  return static_cast<char>(byte);
}

std::string Decode(std::string_view text) {
  std::string decoded;
  while (!text.empty()) {
    const std::optional<char> escaped = LeadingEscape(text);
    decoded += escaped.value_or(text.front());
    text.remove_prefix(escaped ? kEscapeLength : 1);
  }
  return decoded;
}

// Takes the text before the first `separator`, and the separator, off the front of `text`.
std::string_view TakeUntil(char separator, std::string_view& text) {
  const std::string_view taken = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

void AddPair(std::string_view pair, QueryMap& query) {
  std::string_view key;
  while (pair.find('=') != std::string_view::npos) key = TakeUntil('=', pair);
  if (!key.empty()) {
    query[Decode(key)] = Decode(pair);
  } else if (!pair.empty()) {
    query[Decode(pair)].clear();
  }
}

}  // namespace

void parseTarget(std::string_view target, std::string& path, QueryMap& query) {
  target = UpToZeroByte(target);
  path = Decode(TakeUntil('?', target));
  while (!target.empty()) AddPair(TakeUntil('&', target), query);
}

std::string buildTarget(std::string_view path, const QueryMap& query) {
  std::string target;
  percentEncode(path, target);
  char separator = '?';
  for (const auto& [key, value] : query) {
    target += std::exchange(separator, '&');
    percentEncode(key, target);
    target += '=';
    percentEncode(value, target);
  }
  return target;
}

void percentEncode(std::string_view text, std::string& result) {
  static constexpr auto kKept = boost::urls::unreserved_chars + '/';
  result += boost::urls::encode(UpToZeroByte(text), kKept);
}

}  // namespace WebSocketServer
