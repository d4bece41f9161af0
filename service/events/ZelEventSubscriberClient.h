#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/steady_timer.hpp>

#include "networking/websocket/Client.h"
#include "service/cloud/ZelAddress.h"
#include "service/events/CallbackGate.h"
#include "service/events/EventProcessor.h"
#include "service/events/EventTiming.h"
#include "service/events/SharedIoContext.h"
#include "service/events/ZelLogger.h"

namespace CloudQuorral {

// One connection to the events service, for the changes of one node. A listening thread opens and watches it,
// the session's thread feeds the processor, and the shared I/O thread sends the keep-alives. It never
// reconnects: after a failure its owner makes a new client.
//
// One thread at a time may start, stop or destroy it. The error callback may be that thread; the processor
// may not.
class ZelEventSubscriberClient final : private WebSocketServer::Client {
 public:
  // Runs on the shared I/O thread. Stop waits for it, so it must not wait for the thread that stops the
  // client.
  using ErrorCallback = std::function<void(const std::exception&)>;

  // `subscription` is the node's id. The logger and the processor must outlive the client.
  ZelEventSubscriberClient(const ZelAddress& address, std::string subscription, std::string filter,
                           const std::string& token, ZelLogger& logger, ZelEventProcessor& processor,
                           const EventTiming& timing = {});
  ~ZelEventSubscriberClient() override;

  // Returns at once; the connection is opened in the background.
  void Start(const ErrorCallback& onError);

  // Gives a silent peer a second. Afterwards neither the processor nor the callback is
  // called.
  void Stop();

  // The part of Stop that does not wait.
  void StopListening();

  // Any thread. Whether the connection could not even be opened.
  bool ConnectFailed() const { return connectFailed_; }

 private:
  static WebSocketServer::HeaderMap MakeUpgradeHeaders(const ZelAddress& address, const std::string& token);

  // The listening thread.
  void Listen(const ErrorCallback& onError);
  bool Connect();
  void CheckClient();

  // The shared I/O thread, but for the first ScheduleKeepAlive.
  void ScheduleKeepAlive(ErrorCallback onError);
  void OnKeepAliveDue(const ErrorCallback& onError);
  void KeepAlive();

  // The session's thread.
  void OnMessage(const std::string& text) override;

  ZelLogger& logger_;
  ZelEventProcessor& processor_;
  const std::string subscription_;
  const std::string filter_;
  const EventTiming timing_;

  std::thread listener_;
  CallbackGate gate_;                 // for all that runs on the shared I/O thread
  std::atomic<bool> stopped_ = true;  // clear from the open to a failure or a stop
  std::atomic<bool> connectFailed_ = false;
  std::atomic<std::uint64_t> checkCall_ = 0;  // the id of the call that the listener waits for

  std::mutex mutex_;  // guards the two below; taken inside the gate
  bool stopRequested_ = false;
  boost::asio::steady_timer keepAliveTimer_{SharedIoContext()};
};

}  // namespace CloudQuorral
