#pragma once

#include <functional>
#include <string>

namespace CloudQuorral {

// Takes a subscription's events, one at a time and in order, on the thread of its WebSocket session.
class ZelEventProcessor {
 public:
  virtual ~ZelEventProcessor() = default;
  virtual void Process(const std::string& event) = 0;
};

// Shows each event on standard output, and then hands it to a callback.
class EventProcessor final : public ZelEventProcessor {
 public:
  EventProcessor(std::function<void(const std::string&)> callback, std::string nodeId);

  void Process(const std::string& event) override;

 private:
  const std::function<void(const std::string&)> callback_;
  const std::string nodeId_;
};

}  // namespace CloudQuorral
