#pragma once

#include <string>
#include <string_view>

namespace WebSocketServer {

// A message text made fit for one line of the WebSocket client's log: runs of white space and apostrophes are
// folded, and the text is cut to 256 bytes. kLogWholeOutput keeps it whole, and so does kLogWholeInput
// together with `full`.
std::string LogExcerpt(std::string_view text, bool full);

// The same for the HTTP client's log.
std::string XHRLogExcerpt(std::string_view text);

}  // namespace WebSocketServer
