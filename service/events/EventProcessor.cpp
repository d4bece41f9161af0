#include "service/events/EventProcessor.h"

#include <iostream>

namespace CloudQuorral {

EventProcessor::EventProcessor(std::function<void(const std::string&)> callback, std::string nodeId)
    : callback_(std::move(callback)), nodeId_(std::move(nodeId)) {}

void EventProcessor::Process(const std::string& event) {
  std::cout << "Received an event:\n" + event + '\n' << std::flush;
  callback_(event);
}

}  // namespace CloudQuorral
