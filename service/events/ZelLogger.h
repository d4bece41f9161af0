#pragma once

#include <iostream>
#include <string>

namespace CloudQuorral {

// Where a subscription writes its lines, from several threads at once. The higher the level, the finer the
// detail.
class ZelLogger {
 public:
  virtual ~ZelLogger() = default;
  virtual void Log(int level, const std::string& line) = 0;
};

// Writes every line to standard output, whatever its level.
class TestLogger final : public ZelLogger {
 public:
  void Log(int, const std::string& line) override { std::cout << line + '\n' << std::flush; }
};

}  // namespace CloudQuorral
