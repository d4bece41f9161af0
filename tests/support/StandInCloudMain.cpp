#include <unistd.h>

#include <iostream>

#include "tests/support/Files.h"
#include "tests/support/StandInCloud.h"

// Serves the stand-in cloud until it is killed. Once it listens, it writes the certificate to trust into a
// file.
int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "Usage: stand_in_cloud AUTHORITY_FILE\n";
    return 1;
  }
  const Testing::StandInCloud cloud;
  Testing::WriteFile(argv[1], Testing::AuthorityCertificate());
  pause();
}
