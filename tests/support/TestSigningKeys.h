// A test certificate authority and the fund's signing keys, made with the openssl program once
// per build folder (test-signing-keys-*).
#pragma once

#include <filesystem>

namespace cf::test {

// The environment variable the tests put the key files' password in, and the password.
inline constexpr const char* kSignPasswordVariable = "CF_TEST_SIGN_PASSWORD";
inline constexpr const char* kSignPassword = "fond de garantare";

// The files, all under Folder(). PKCS#12 files are protected by kSignPassword.
struct TestSigningKeys {
    std::filesystem::path Folder;
    std::filesystem::path CaCertificate; // ca.crt: the root, self-signed (PEM)
    std::filesystem::path FundP12;       // fund.p12: RSA key, certificate, the root
    std::filesystem::path FundKey;       // fund.key, fund.crt: the same key and certificate, PEM
    std::filesystem::path FundCertificate;
    std::filesystem::path FundPem;          // fund.pem: key, certificate and root in one PEM file
    std::filesystem::path FundEncryptedKey; // fund-enc.key: the key encrypted with the password
    std::filesystem::path EcP12;            // ec.p12: an EC P-256 key with its certificate
    std::filesystem::path NoKeyP12;         // nokey.p12: certificate and root, no key
    std::filesystem::path ExpiredP12;       // expired.p12: valid 2017 to 2018
    std::filesystem::path FutureP12;        // future.p12: valid from 2098
    std::filesystem::path EnciphermentP12;  // encipher.p12: key usage keyEncipherment only
    std::filesystem::path OtherKey;         // other.key: a key that belongs to no certificate
};

// Makes the files the first time (aborting the test process with the script's output when the
// openssl program fails) and gives them.
const TestSigningKeys& SigningKeys();

} // namespace cf::test
