#include "service/events/ZelEventSubscriberClient.h"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "service/cloud/CloudHeaders.h"
#include "service/cloud/CloudTarget.h"

namespace CloudQuorral {
namespace {

void Report(const std::exception_ptr& failure, const ZelEventSubscriberClient::ErrorCallback& onError) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& thrown) {
    onError(thrown);
  }
}

}  // namespace

ZelEventSubscriberClient::ZelEventSubscriberClient(const ZelAddress& address, std::string subscription,
                                                   std::string filter, const std::string& token,
                                                   ZelLogger& logger, ZelEventProcessor& processor,
                                                   const EventTiming& timing)
    : Client(address.ToAddress()),
      logger_(logger),
      processor_(processor),
      subscription_(std::move(subscription)),
      filter_(std::move(filter)),
      timing_(timing) {
  SetHeaders(MakeUpgradeHeaders(address, token));
}

ZelEventSubscriberClient::~ZelEventSubscriberClient() { Stop(); }

HeaderMap ZelEventSubscriberClient::MakeUpgradeHeaders(const ZelAddress& address, const std::string& token) {
  return {{"User-Agent", "CloudQuorraling"},
          {"Accept-Encoding", "identity"},
          {"Accept-Language", "nl, en-US;q=0.9"},
          {"Origin", address.Origin()},
          {kTokenField, token}};
}

void ZelEventSubscriberClient::Start(const ErrorCallback& onError) {
  if (listener_.joinable()) return logger_.Log(1, "Already listening to Events");
  try {
    logger_.Log(0, "Start Listening to Events");
    logger_.Log(1, "Starting Client Thread");
    listener_ = std::thread(&ZelEventSubscriberClient::Listen, this, onError);
  } catch (const std::exception& failure) {
    logger_.Log(0, failure.what());
  }
}

void ZelEventSubscriberClient::Stop() {
  logger_.Log(0, "Stop Listening to Events");
  if (listener_.joinable()) {
    try {
      gate_.Close();
      StopListening();
      logger_.Log(1, "Stopping Client thread");
      EndSession();
      listener_.join();
      logger_.Log(2, "Stopped Client thread");
    } catch (const std::exception& failure) {
      logger_.Log(0, failure.what());
    }
  }
  logger_.Log(0, "Stop checking WS client");
  logger_.Log(1, "Stopped checking WS client");
}

void ZelEventSubscriberClient::StopListening() {
  {
    const std::lock_guard lock(mutex_);
    stopRequested_ = true;
    stopped_ = true;
    keepAliveTimer_.cancel();
  }
  Close();
  Cancel(checkCall_);  // wakes the listener
  logger_.Log(0, "Stopped listening to Events");
}

void ZelEventSubscriberClient::Listen(const ErrorCallback& onError) {
  std::exception_ptr failure;
  try {
    if (!Connect()) return Close();
    ScheduleKeepAlive(onError);
    CheckClient();
    return;
  } catch (const std::exception&) {
    failure = std::current_exception();
  } catch (...) {
    failure = std::make_exception_ptr(std::runtime_error("The event processor threw an unknown exception"));
  }
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  if (stopRequested_) return;  // nobody wants to hear of it any more
  boost::asio::post(SharedIoContext(),
                    gate_.Guard([onError, failure = std::move(failure)] { Report(failure, onError); }));
}

// False when a stop has come in the meantime.
bool ZelEventSubscriberClient::Connect() {
  // The service wants the filter escaped like a path, and not like a query value.
  const std::string target =
      "/api/v1/subscribe/" + EncodePath(subscription_) + "?filter=" + EncodePath(filter_);
  logger_.Log(0, "Events API: " + target);
  if (!Open(target, false)) {
    connectFailed_ = true;
    throw std::runtime_error("Error in connecting to Events service");
  }
  logger_.Log(0, "Started listening to Events");
  const std::lock_guard lock(mutex_);
  stopped_ = stopRequested_;
  return !stopRequested_;
}

// A session that breaks fails its pending calls, so an unanswered call is a watch on the connection.
void ZelEventSubscriberClient::CheckClient() {
  logger_.Log(0, "Started checking WS client for read errors");
  std::uint64_t id = 0;
  std::future<Json> reply = Call("Check client", 0, Json(), id);
  checkCall_ = id;
  bool ready = false;
  while (!stopped_ && !ready) {
    ready = reply.wait_for(timing_.check) == std::future_status::ready;
    logger_.Log(0, "Started checking WS client: waiting 10sec");
  }
  if (!stopped_) reply.get();
}

void ZelEventSubscriberClient::ScheduleKeepAlive(ErrorCallback onError) {
  const std::lock_guard lock(mutex_);
  if (stopRequested_) return;
  keepAliveTimer_.expires_after(timing_.keepAlive);
  keepAliveTimer_.async_wait(
      gate_.Guard([this, onError = std::move(onError)](boost::system::error_code aborted) {
        if (!aborted) OnKeepAliveDue(onError);
      }));
}

void ZelEventSubscriberClient::OnKeepAliveDue(const ErrorCallback& onError) {
  try {
    KeepAlive();
    ScheduleKeepAlive(onError);
  } catch (const std::exception& failure) {
    onError(failure);  // may destroy this client
  }
}

void ZelEventSubscriberClient::KeepAlive() {
  if (IsOpen()) {
    logger_.Log(4, "Keeping the connection Alive...");
    Send(R"({"msg":"keep alive"})");
  } else if (!stopped_) {
    throw std::runtime_error("WebSocket is not open");
  }
}

void ZelEventSubscriberClient::OnMessage(const std::string& text) { processor_.Process(text); }

}  // namespace CloudQuorral
