#include "service/cloud/CloudTarget.h"

#include <boost/url/encode.hpp>
#include <boost/url/rfc/pchars.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

namespace CloudQuorral {

std::string EncodePath(std::string_view text) {
  static constexpr auto kKept = boost::urls::pchars + '/';
  return boost::urls::encode(text, kKept);
}

CloudTarget& CloudTarget::With(std::string_view key, std::string_view value) {
  text_ += text_.find('?') == std::string::npos ? '?' : '&';
  text_.append(key).append("=").append(boost::urls::encode(value, boost::urls::unreserved_chars));
  return *this;
}

}  // namespace CloudQuorral
