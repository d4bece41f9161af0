#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace CloudQuorral {

// Escapes every byte of `text` but "/" and the path characters of RFC 3986.
std::string EncodePath(std::string_view text);

// Builds the target of a request to the cloud out of texts that are not yet encoded.
class CloudTarget {
 public:
  // The pieces are joined as they are, with nothing between them.
  template <class... Pieces>
  explicit CloudTarget(const Pieces&... pieces) : text_((EncodePath(pieces) + ...)) {}

  CloudTarget& With(std::string_view key, std::string_view value);

  // A template, so that no pointer or number passes for a flag.
  template <std::same_as<bool> Flag>
  CloudTarget& With(std::string_view key, Flag value) {
    return With(key, value ? "true" : "false");
  }

  operator std::string() const { return text_; }

 private:
  std::string text_;
};

}  // namespace CloudQuorral
