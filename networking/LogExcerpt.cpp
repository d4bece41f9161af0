#include "networking/LogExcerpt.h"

#include <algorithm>

#include <boost/regex.hpp>

#include "networking/Immortal.h"
#include "networking/Log.h"

namespace WebSocketServer {
namespace {

constexpr std::size_t kInputLimit = 512;
constexpr std::size_t kOutputLimit = 256;

std::string Fold(std::string text) {
  static Immortal<const boost::regex> run(R"(['\s]{2,})");
  std::replace(text.begin(), text.end(), '\n', ' ');
  return boost::regex_replace(text, *run, " ");
}

std::string Excerpt(std::string_view tag, std::string_view text, bool full) {
  const bool wholeInput = IsLogEnabled(tag, kLogWholeInput);
  std::string folded = Fold(std::string(wholeInput ? text : text.substr(0, kInputLimit)));
  if ((full && wholeInput) || IsLogEnabled(tag, kLogWholeOutput) || folded.size() < kOutputLimit)
    return folded;
  return folded.substr(0, kOutputLimit) + " [more ... ]";
}

}  // namespace

std::string LogExcerpt(std::string_view text, bool full) { return Excerpt(kWebSocketTag, text, full); }

std::string XHRLogExcerpt(std::string_view text) { return Excerpt(kHTTPClientTag, text, false); }

}  // namespace WebSocketServer
