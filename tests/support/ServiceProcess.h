#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/Connection.h"
#include "tests/support/Files.h"

namespace Testing {

// The real service, as a child process. It is killed if it is still running at the end. A failed test
// prints its standard error, which is where a sanitizer reports.
class ServiceProcess {
 public:
  explicit ServiceProcess(std::vector<std::string> arguments);
  ~ServiceProcess();

  // Connects as soon as the service listens.
  static Connection Connect(std::uint16_t port);

  // Waits for its end. -1 when a signal ended it.
  int ExitStatus();

  pid_t Id() const { return id_; }
  std::string Output() const { return ReadFile(folder_ / "out"); }
  std::string Errors() const { return ReadFile(folder_ / "err"); }

 private:
  TemporaryFolder folder_;
  pid_t id_ = 0;
};

}  // namespace Testing
