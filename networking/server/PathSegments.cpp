#include "networking/server/PathSegments.h"

#include <boost/algorithm/string/split.hpp>

namespace WebSocketServer {

PathSegments splitPath(const std::string& path) {
  PathSegments segments;
  boost::split(segments, path.substr(1), [](char c) { return c == '/'; });
  return segments;
}

}  // namespace WebSocketServer
