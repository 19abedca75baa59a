#pragma once

#include <QString>

namespace testsupport {

// Throwaway certificates for HTTPS tests, made once per process in a temporary folder: a test CA, a server
// certificate it signed for 127.0.0.1 and localhost, and a second, unrelated CA that a client may trust to show
// that a certificate from another issuer is refused.
struct TestCertificates {
    QString caFile; // PEM of the CA that signed the server certificate: trust this to reach the fake shop
    QString certFile; // PEM of the server certificate
    QString keyFile; // PEM of the server's private key
    QString otherCaFile; // PEM of a CA that signed nothing the fake shop serves

    // The process-wide set; empty paths when generation failed (the error is printed once).
    static const TestCertificates& instance();
};

} // namespace testsupport
