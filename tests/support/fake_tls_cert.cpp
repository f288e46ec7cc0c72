/*
 * Builds a self-signed test authority and a server certificate signed by it, with both keys held
 * in memory. make_cert fills in what the two share; make_loopback_certificates then sets issuer
 * and extensions and signs. That order matters, since the signature covers everything set before
 * it.
 */
#include "tests/support/fake_tls_cert.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace tessellor::testing {
namespace {

// OpenSSL calls report failure as zero or a negative number; pointer tests pass through here as 0
// or 1.
void check(int ok, const char* what) {
    if (ok <= 0) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

std::unique_ptr<EVP_PKEY, PKeyDeleter> make_key() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("OpenSSL: key generation failed");
    return std::unique_ptr<EVP_PKEY, PKeyDeleter>(key);
}

void random_serial(X509* cert) {
    unsigned char bytes[16];
    check(RAND_bytes(bytes, sizeof bytes), "random serial");
    // Clearing the top bit leaves at most 127 bits for the serial number.
    bytes[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    check(bn != nullptr, "serial");
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
}

// The context lets "hash" and "keyid" values be computed from the certificates, so the subject's
// public key must already be set, and the issuer's key identifier must exist before the server
// refers to it.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    check(X509_add_ext(cert, ext, -1), "add extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// The result has no issuer, extensions or signature yet; the caller adds them.
std::unique_ptr<X509, X509Deleter> make_cert(const char* common_name, EVP_PKEY* key) {
    std::unique_ptr<X509, X509Deleter> cert(X509_new());
    check(cert != nullptr, "certificate");
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    random_serial(cert.get());
    // Valid from an hour ago, which tolerates small clock differences, until 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 30);
    X509_set_pubkey(cert.get(), key);
    // This name belongs to the certificate: it is edited in place and must not be freed.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tessellor tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    return cert;
}

std::string to_pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied out before the BIO is freed.
    std::string out(data, static_cast<size_t>(len));
    BIO_free(bio);
    return out;
}

}  // namespace

std::string LoopbackCertificates::ca_pem() const { return to_pem(ca_cert.get()); }
std::string LoopbackCertificates::server_cert_pem() const { return to_pem(server_cert.get()); }

LoopbackCertificates make_loopback_certificates() {
    LoopbackCertificates out;
    out.ca_key = make_key();
    out.ca_cert = make_cert("Tessellor Test CA", out.ca_key.get());
    X509* ca = out.ca_cert.get();
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    // A path length of 0 lets this authority sign end certificates but no further authorities.
    add_extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    add_extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(ca, ca, NID_subject_key_identifier, "hash");
    check(X509_sign(ca, out.ca_key.get(), EVP_sha256()), "sign CA");

    out.server_key = make_key();
    out.server_cert = make_cert("127.0.0.1", out.server_key.get());
    X509* server = out.server_cert.get();
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    add_extension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    add_extension(server, ca, NID_ext_key_usage, "serverAuth");
    add_extension(server, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(server, ca, NID_subject_key_identifier, "hash");
    add_extension(server, ca, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the server's own, so a client that trusts the CA
    // certificate accepts the chain.
    check(X509_sign(server, out.ca_key.get(), EVP_sha256()), "sign server");
    return out;
}

}  // namespace tessellor::testing
