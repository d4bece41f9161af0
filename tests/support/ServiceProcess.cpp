/*
 * Starts the service binary with its output and errors sent to files in a temporary folder, and
 * reaps it at the end. `id_` is nonzero while the child still has to be waited for, and ExitStatus
 * sets it to zero.
 */
#include "tests/support/ServiceProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/Waiting.h"

namespace Testing {

ServiceProcess::ServiceProcess(std::vector<std::string> arguments) {
  std::string program = SERVICE_BINARY;
  // These pointers lead into `program` and `arguments`, which must stay unchanged until the spawn;
  // the list has to end in a null pointer.
  std::vector<char*> command{program.data()};
  for (std::string& argument : arguments) command.push_back(argument.data());
  command.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "out").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder_ / "err").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  // Otherwise the child would inherit descriptors the test holds open, from 3 upwards.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const int error = posix_spawn(&id_, command.front(), &actions, nullptr, command.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error) throw std::system_error(error, std::generic_category(), program);
}

ServiceProcess::~ServiceProcess() {
  if (id_) {
    kill(id_, SIGKILL);
    // Reaps the killed child, so that no zombie remains and its error file is complete before it
    // is printed.
    ExitStatus();
  }
  if (testing::Test::HasFailure()) std::cerr << "The service's standard error:\n" << Errors();
}

Connection ServiceProcess::Connect(std::uint16_t port) {
  std::optional<Connection> connection;
  const bool connected = Eventually([&] {
    try {
      connection = Connection::To(port);
    } catch (const std::runtime_error&) {
      // It does not listen yet.
    }
    return connection.has_value();
  });
  if (!connected) throw std::runtime_error("the service does not listen");
  return *connection;
}

int ServiceProcess::ExitStatus() {
  int status = 0;
  // Clearing `id_` keeps the destructor from killing a process that has since been given the same
  // number.
  waitpid(std::exchange(id_, 0), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Testing
