#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/steady_timer.hpp>

#include "service/events/ZelEventSubscriberClient.h"

namespace CloudQuorral {

// Keeps one subscription alive: whenever its client fails, it makes a new one after NextRestartDelay.
// Thread-safe, but the processor must not stop or destroy it.
class ZelEventSubscriberServer {
 public:
  // The logger must outlive the server.
  ZelEventSubscriberServer(ZelAddress address, std::string subscription, std::string filter,
                           std::string token, ZelLogger& logger, std::unique_ptr<ZelEventProcessor> processor,
                           const EventTiming& timing = {});
  ~ZelEventSubscriberServer();

  // These two log their failures and throw none. A stopped server can be started again.
  void Start();
  void Stop();

  // Makes and starts a client, unless the server is stopped or has one.
  void StartClient();
  void StopClient();

  // Drops the client, and starts a new one after the delay.
  void RestartClient();

  // The delay of the latest restart, in back-off units.
  std::int64_t RestartDelay();

 private:
  ZelEventSubscriberClient::ErrorCallback MakeErrorCallback();
  void OnClientError(const std::string& text);
  void OnRestartDue();
  void DropClient();  // needs mutex_

  const ZelAddress address_;
  const std::string subscription_;
  const std::string filter_;
  const std::string token_;
  const EventTiming timing_;
  ZelLogger& logger_;
  const std::unique_ptr<ZelEventProcessor> processor_;

  CallbackGate gate_;  // for all that runs on the shared I/O thread
  std::atomic<bool> stopping_ = true;

  std::mutex mutex_;  // guards the three below; taken inside gate_, and before the client's gate
  std::unique_ptr<ZelEventSubscriberClient> client_;
  std::int64_t delay_ = 1;  // in back-off units
  boost::asio::steady_timer restartTimer_{SharedIoContext()};
};

}  // namespace CloudQuorral
