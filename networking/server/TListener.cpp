#include "networking/server/TListener.h"

#include <vector>

#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include "networking/Log.h"

namespace WebSocketServer {
namespace {

constexpr int kBacklog = 128;

// Long enough not to spin while the process is out of descriptors.
constexpr std::chrono::milliseconds kPauseAfterFailure{100};

}  // namespace

TListener::TListener(asio::io_context& ioContext, std::string portText, bool ipv6)
    : ioContext_(ioContext), portText_(std::move(portText)), ipv6_(ipv6) {}

void TListener::run(AcceptCallback onAccept, const std::function<void()>& onStarted) {
  onAccept_ = std::move(onAccept);
  if (portText_.find('-') == std::string::npos) {
    listen(portText_);
  } else {
    listenOnRange();
  }
  onStarted();
  ioContext_.run();
}

std::uint16_t TListener::port() const {
  return acceptors_.empty() ? 0 : acceptors_.front().socket.local_endpoint().port();
}

void TListener::listenOnRange() {
  std::vector<std::string> bounds;
  boost::split(bounds, portText_, [](char c) { return c == '-'; });
  if (bounds.size() != 2) return;
  const unsigned first = boost::lexical_cast<std::uint16_t>(bounds[0]);
  const unsigned last = boost::lexical_cast<std::uint16_t>(bounds[1]);
  for (unsigned number = first; number <= last; ++number) listen(std::to_string(number));
}

void TListener::listen(const std::string& portText) {
  const auto number = static_cast<std::uint16_t>(portText.empty() ? 0 : std::stoi(portText));
  const tcp::endpoint anyAddress(ipv6_ ? tcp::v6() : tcp::v4(), number);
  const tcp::endpoint endpoint = tcp::resolver(ioContext_).resolve(anyAddress).begin()->endpoint();

  tcp::acceptor socket(ioContext_, endpoint.protocol());
  socket.set_option(tcp::acceptor::reuse_address(true));
  socket.bind(endpoint);
  socket.listen(kBacklog);
  acceptors_.push_back({std::move(socket), asio::steady_timer(ioContext_)});
  accept(acceptors_.back());
}

// An operation is aborted only by the listener's end, so its completion must not touch the listener.
void TListener::accept(Acceptor& acceptor) {
  acceptor.socket.async_accept([this, &acceptor](error_code error, tcp::socket socket) {
    if (error != asio::error::operation_aborted) onAccepted(error, acceptor, std::move(socket));
  });
}

void TListener::onAccepted(error_code error, Acceptor& acceptor, tcp::socket socket) {
  if (error) {
    const auto localPort = [&] { return acceptor.socket.local_endpoint().port(); };
    Log(kServerTag, kLogProgress, "accept failed : ", localPort, " : ", error.message());
    acceptor.pause.expires_after(kPauseAfterFailure);
    acceptor.pause.async_wait([this, &acceptor](error_code aborted) {
      if (!aborted) accept(acceptor);
    });
    return;
  }
  onAccept_(std::make_unique<tcp::socket>(std::move(socket)));
  accept(acceptor);
}

}  // namespace WebSocketServer
