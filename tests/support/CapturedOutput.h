#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Testing {

// What any thread has written to std::cout or std::clog since this object was made. Make it before those
// threads start.
class CapturedOutput {
 public:
  explicit CapturedOutput(std::ostream& stream);

  std::string Text() const;
  std::size_t Count(std::string_view piece) const;

  // Whether `piece` comes to stand there `times` times.
  [[nodiscard]] bool Shows(std::string_view piece, std::size_t times = 1) const;

 private:
  class Recorder;
  Recorder* recorder_;
  std::size_t start_;
};

// The networking library's log, with every line switched on for the time.
class CapturedLog : public CapturedOutput {
 public:
  CapturedLog();
  ~CapturedLog();
};

}  // namespace Testing
