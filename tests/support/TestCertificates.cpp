/*
 * Makes keys and certificates with OpenSSL and writes them as PEM files for a test server and its
 * clients. The first call of instance() runs generate(), which has to finish the CA before it can
 * sign the server certificate with it. The result is all or nothing: when one step fails, every
 * path stays empty.
 */
#include "support/TestCertificates.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testsupport {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The "hash" and "keyid" values are computed from the certificates in this context, so the
    // subject's public key and the issuer's own key identifier must be in place before.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // The certificate takes a copy, so ext is freed here whether or not the call succeeds.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key`, signed by `issuerKey` under `issuer` (null: self-signed).
CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                        bool isCa)
{
    CertPtr cert(X509_new(), &X509_free);
    if (!cert)
        return cert;
    // The field counts from 0: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Corvalent tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name has to be complete before
    // it is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (isCa) {
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign")
            && addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        // A client that connects by address checks the IP entry of the alternative name, so the
        // common name alone would not do.
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")
            && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        cert.reset();
    return cert;
}

// Writes the certificate when one is given, otherwise the key, unencrypted so that loading it
// needs no passphrase.
bool writePem(const QString& path, X509* cert, EVP_PKEY* key)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = cert ? PEM_write_X509(f, cert) == 1
                         : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose stands first so the file is closed even after a failed write, and an error in the
    // final flush counts as failure too.
    return std::fclose(f) == 0 && ok;
}

TestCertificates generate(QTemporaryDir& dir)
{
    KeyPtr caKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    KeyPtr otherKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    KeyPtr serverKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!caKey || !otherKey || !serverKey)
        return {};
    CertPtr ca = makeCertificate(caKey.get(), "Corvalent test CA", 1, nullptr, nullptr, true);
    CertPtr other = makeCertificate(otherKey.get(), "Corvalent other CA", 2, nullptr, nullptr, true);
    if (!ca || !other)
        return {};
    CertPtr server = makeCertificate(serverKey.get(), "127.0.0.1", 3, ca.get(), caKey.get(), false);
    if (!server)
        return {};
    TestCertificates c{dir.filePath("ca.pem"), dir.filePath("server.pem"), dir.filePath("server.key"),
                       dir.filePath("other-ca.pem")};
    if (!writePem(c.caFile, ca.get(), nullptr) || !writePem(c.certFile, server.get(), nullptr)
        || !writePem(c.keyFile, nullptr, serverKey.get()) || !writePem(c.otherCaFile, other.get(), nullptr))
        return {};
    return c;
}

} // namespace

const TestCertificates& TestCertificates::instance()
{
    // The folder lives until the process ends, so every shop of the process shares one set.
    static QTemporaryDir dir(QDir::tempPath() + "/corvalent-certs-XXXXXX");
    // A local static is initialised once even when several threads arrive together. dir is
    // declared before it, so the folder is ready here.
    static const TestCertificates certificates = [] {
        TestCertificates c = dir.isValid() ? generate(dir) : TestCertificates{};
        // One empty path stands for complete failure, as generate() fills in all four or none.
        if (c.caFile.isEmpty())
            std::fprintf(stderr, "TestCertificates: could not make the test certificates\n");
        return c;
    }();
    return certificates;
}

} // namespace testsupport
