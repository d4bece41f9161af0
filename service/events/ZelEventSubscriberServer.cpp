/*
 * Runs the client of one subscription and replaces it when it fails. Start and Stop first set
 * stopping_, then make or drop the client. A client's error travels through a posted job to
 * OnClientError and RestartClient, which arms the timer, and the timer's callback leads back to
 * StartClient. The client, the delay and the timer are shared between callers and the I/O thread
 * under mutex_, and the callbacks enter through gate_.
 */
#include "service/events/ZelEventSubscriberServer.h"

#include <boost/asio/post.hpp>

namespace CloudQuorral {

ZelEventSubscriberServer::ZelEventSubscriberServer(ZelAddress address, std::string subscription,
                                                   std::string filter, std::string token, ZelLogger& logger,
                                                   std::unique_ptr<ZelEventProcessor> processor,
                                                   const EventTiming& timing)
    : address_(std::move(address)),
      subscription_(std::move(subscription)),
      filter_(std::move(filter)),
      token_(std::move(token)),
      timing_(timing),
      logger_(logger),
      processor_(std::move(processor)) {}

ZelEventSubscriberServer::~ZelEventSubscriberServer() {
  // Closed while mutex_ is free, because the guarded callbacks take that mutex inside the gate.
  gate_.Close();
  Stop();
}

void ZelEventSubscriberServer::Start() {
  try {
    logger_.Log(0, "Starting EventSubscriberServer");
    // Cleared before the call below, since StartClient makes no client while the flag is set.
    stopping_ = false;
    StartClient();
  } catch (const std::exception& failure) {
    logger_.Log(0, failure.what());
  }
}

void ZelEventSubscriberServer::Stop() {
  try {
    logger_.Log(0, "Stopping EventSubscriberServer");
    // Set before the client is dropped. The restart timer is not cancelled here, so a restart that
    // falls due later finds the flag in StartClient and makes nothing.
    stopping_ = true;
    StopClient();
    logger_.Log(0, "Stopped EventSubscriberServer");
  } catch (const std::exception& failure) {
    logger_.Log(0, failure.what());
  }
}

void ZelEventSubscriberServer::StartClient() {
  const std::lock_guard lock(mutex_);
  // Tested under the lock, so a Start that races with a due restart cannot replace a client
  // already in place.
  if (stopping_ || client_) return;
  logger_.Log(1, "Starting Event Subscriber Client");
  client_ = std::make_unique<ZelEventSubscriberClient>(address_, subscription_, filter_, token_, logger_,
                                                       *processor_, timing_);
  client_->Start(MakeErrorCallback());
}

void ZelEventSubscriberServer::StopClient() {
  const std::lock_guard lock(mutex_);
  DropClient();
}

void ZelEventSubscriberServer::RestartClient() {
  const std::lock_guard lock(mutex_);
  // Must come before DropClient, because the old client knows whether its connection attempt
  // failed. Without a client the answer is false.
  delay_ = NextRestartDelay(delay_, client_ && client_->ConnectFailed());
  DropClient();
  // Setting a new expiry cancels a wait still pending, whose handler then gets an error and does
  // nothing. A delay_ of 4 waits four back-off units.
  restartTimer_.expires_after(delay_ * timing_.backOffUnit);
  restartTimer_.async_wait(gate_.Guard([this](boost::system::error_code aborted) {
    if (!aborted) OnRestartDue();
  }));
}

std::int64_t ZelEventSubscriberServer::RestartDelay() {
  const std::lock_guard lock(mutex_);
  return delay_;
}

// The work goes into a job of its own: it needs mutex_, whose holder may be waiting for this very callback to
// end.
ZelEventSubscriberClient::ErrorCallback ZelEventSubscriberServer::MakeErrorCallback() {
  return [handle = gate_.Guard([this](const std::string& text) { OnClientError(text); })](
             const std::exception& failure) {
    // The text is copied, as the exception may be gone by the time the job runs.
    boost::asio::post(SharedIoContext(), [handle, text = std::string(failure.what())] { handle(text); });
  };
}

void ZelEventSubscriberServer::OnClientError(const std::string& text) {
  logger_.Log(0, "Error in Event Subscriber client");
  logger_.Log(0, text);
  RestartClient();
}

// An exception must not leave the shared thread, which serves the other subscriptions too.
void ZelEventSubscriberServer::OnRestartDue() {
  try {
    StartClient();
  } catch (const std::exception& failure) {
    // A failed start counts as a client error, so the next attempt is scheduled in the same way.
    OnClientError(failure.what());
  }
}

void ZelEventSubscriberServer::DropClient() {
  if (!client_) return;
  logger_.Log(1, "Stopping Event Subscriber Client");
  client_->Stop();
  client_.reset();
}

}  // namespace CloudQuorral
