/*
 * Makes keys and X.509 certificates in memory with OpenSSL and hands them out as PEM. The trusted
 * chain is built on first use and then kept, so the certificate that a listener shows matches the
 * authority written to disk. An untrusted chain is built anew on each request.
 */
#include "tests/support/Certificates.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "networking/Transport.h"
#include "tests/support/Files.h"

namespace Testing {
namespace {

constexpr long kDay = 24 * 60 * 60;

// Turns a null from OpenSSL into an exception, and otherwise ties the object to its free function,
// so that a later throw leaks nothing.
template <class T, class Free>
std::unique_ptr<T, Free> Own(T* object, Free free) {
  if (!object) throw std::runtime_error("cannot make a test certificate");
  return {object, free};
}

template <class Write>
std::string ToPem(Write write) {
  const auto memory = Own(BIO_new(BIO_s_mem()), BIO_free);
  write(memory.get());
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &bytes);
  // The bytes belong to the BIO, so they are copied before it is freed on return.
  return {bytes, bytes + size};
}

struct Identity {
  std::shared_ptr<EVP_PKEY> key = Own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::shared_ptr<X509> certificate = Own(X509_new(), X509_free);

  // Without an issuer it signs itself.
  Identity(const char* name, int extension, const char* extensionValue, const Identity* issuer) {
    // Both members are already made here, so a self-signed identity can use its own key and
    // certificate as the signer's.
    const Identity& signer = issuer ? *issuer : *this;
    X509* own = certificate.get();
    X509_set_version(own, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(own), 1);
    X509_gmtime_adj(X509_getm_notBefore(own), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(own), kDay);
    X509_set_pubkey(own, key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(own), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // Must follow the subject name: when self-signed, the signer's subject is the one just set,
    // and would still be empty earlier.
    X509_set_issuer_name(own, X509_get_subject_name(signer.certificate.get()));
    // X509_add_ext stores a copy, so the temporary extension may go at the end of the statement.
    X509_add_ext(
        own, Own(X509V3_EXT_conf_nid(nullptr, nullptr, extension, extensionValue), X509_EXTENSION_free).get(),
        -1);
    // The signature covers the fields above, so it comes last.
    X509_sign(own, signer.key.get(), EVP_sha256());
  }

  Credentials AsPem() const {
    return {ToPem([&](BIO* out) { PEM_write_bio_X509(out, certificate.get()); }), ToPem([&](BIO* out) {
              PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
  }
};

struct Chain {
  std::string authority;
  Credentials server;
};

Chain MakeChain(const char* authorityName) {
  const Identity authority(authorityName, NID_basic_constraints, "critical,CA:TRUE", nullptr);
  // The wildcard stands for one label: a.cloud.test matches, but a.b.cloud.test and cloud.test do
  // not.
  const Identity server("Test peer", NID_subject_alt_name,
                        "DNS:peer.test,DNS:ipv6-only.test,DNS:*.cloud.test", &authority);
  return {authority.AsPem().certificate, server.AsPem()};
}

const Chain& TrustedChain() {
  static const Chain chain = MakeChain("Test authority");
  return chain;
}

}  // namespace

Credentials CredentialsFor(Security security) {
  return security == Security::TlsUntrusted ? MakeChain("Unknown authority").server : TrustedChain().server;
}

std::string AuthorityCertificate() { return TrustedChain().authority; }

void TrustOnlyTheTestAuthority() {
  WebSocketServer::InitializeTls();
  // Static, so the file stays readable until the process exits.
  static const TemporaryFolder folder;
  WriteFile(folder / "authority.pem", AuthorityCertificate());
  setenv("SSL_CERT_FILE", (folder / "authority.pem").c_str(), 1);
  // OpenSSL looks in this folder for names made from hashes, so authority.pem is not found this
  // way. The setting keeps the system's own folder of authorities out.
  setenv("SSL_CERT_DIR", folder.Path().c_str(), 1);
}

}  // namespace Testing
