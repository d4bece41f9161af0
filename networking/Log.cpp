#include "networking/Log.h"

#include <map>
#include <string>

#include "networking/Immortal.h"

namespace WebSocketServer {
namespace {

struct LogState {
  std::mutex logOutputMutex;  // held for one line; taken before logLevelMutex

  std::mutex logLevelMutex;  // guards the two below
  std::map<std::string, std::uint64_t, std::less<>> logLevels;
  std::uint64_t defaultLogLevel = kLogFailures;
};

LogState& State() {
  static Immortal<LogState> state;
  return *state;
}

}  // namespace

bool IsLogEnabled(std::string_view tag, std::uint64_t level) {
  LogState& state = State();
  const std::lock_guard lock(state.logLevelMutex);
  const auto entry = state.logLevels.find(tag);
  const std::uint64_t granted = entry == state.logLevels.end() ? state.defaultLogLevel : entry->second;
  return granted != 0 && granted >= level;
}

void SetLogLevel(std::string_view tag, std::uint64_t level) {
  const std::lock_guard lock(State().logLevelMutex);
  State().logLevels.insert_or_assign(std::string(tag), level);
}

void SetDefaultLogLevel(std::uint64_t level) {
  const std::lock_guard lock(State().logLevelMutex);
  State().defaultLogLevel = level;
}

void ResetLogLevels() {
  const std::lock_guard lock(State().logLevelMutex);
  State().defaultLogLevel = kLogFailures;
  State().logLevels.clear();
}

LogOutputGuard::LogOutputGuard() : lock_(State().logOutputMutex) {}

}  // namespace WebSocketServer
