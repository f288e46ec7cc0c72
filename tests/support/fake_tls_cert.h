#pragma once
// A throwaway certificate authority and a server certificate for 127.0.0.1
// and localhost, made in memory with OpenSSL for the fake account service.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tessellor::testing {

struct X509Deleter { void operator()(X509* x) const { X509_free(x); } };
struct PKeyDeleter { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };

struct LoopbackCertificates {
    std::unique_ptr<X509, X509Deleter> ca_cert;
    std::unique_ptr<EVP_PKEY, PKeyDeleter> ca_key;
    std::unique_ptr<X509, X509Deleter> server_cert;
    std::unique_ptr<EVP_PKEY, PKeyDeleter> server_key;

    std::string ca_pem() const;
    std::string server_cert_pem() const;
};

// Throws std::runtime_error when OpenSSL fails.
LoopbackCertificates make_loopback_certificates();

}  // namespace tessellor::testing
