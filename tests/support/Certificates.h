#pragma once

#include <string>

// Certificates from an authority that each process makes for itself.
namespace Testing {

// What a peer shows to its callers.
enum class Security {
  Plain,
  Tls,           // the test authority's certificate for peer.test, ipv6-only.test and *.cloud.test
  TlsUntrusted,  // the same names, from an authority that nobody knows
};

struct Credentials {
  std::string certificate;  // PEM, like the key
  std::string key;
};

Credentials CredentialsFor(Security security);

// The test authority's own certificate, as PEM.
std::string AuthorityCertificate();

// Points SSL_CERT_FILE and SSL_CERT_DIR at the test authority, for this process and its children.
void TrustOnlyTheTestAuthority();

}  // namespace Testing
