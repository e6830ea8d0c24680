// The test certificate authority and signing keys, made with the openssl program.
#include "support/TestSigningKeys.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include <unistd.h>

namespace cf::test {
namespace {

// Run in the folder with PW set to the password. The certificates are issued with `openssl ca`,
// which takes explicit validity dates: the fund's certificate is valid from 2018 (the tests'
// fixed document date is 2018-06-27) to 2099. No certificate names an OCSP responder or a CRL,
// so nothing that verifies them goes online.
constexpr const char* kScript = R"(set -e
cat > ca.cnf <<'END'
[ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
organizationName = optional
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, nonRepudiation
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[encipher]
basicConstraints = CA:false
keyUsage = critical, keyEncipherment
END
: > index.txt
echo 01 > serial
rsa() { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1" 2>/dev/null; }
rsa ca.key
openssl req -new -key ca.key -subj "/CN=Consentform Test CA/O=Consentform Test" -out ca.csr
openssl ca -batch -config ca.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.crt \
  -extensions root -startdate 20170101000000Z -enddate 20991231000000Z -notext 2>/dev/null
# issue NAME KEYFILE SUBJECT EXTENSIONS START END
issue() {
  openssl req -new -key "$2" -subj "$3" -out "$1.csr"
  openssl ca -batch -config ca.cnf -cert ca.crt -keyfile ca.key -in "$1.csr" -out "$1.crt" \
    -extensions "$4" -startdate "$5" -enddate "$6" -notext 2>/dev/null
  openssl pkcs12 -export -inkey "$2" -in "$1.crt" -certfile ca.crt -name "$1" -out "$1.p12" \
    -passout env:PW
}
rsa fund.key
issue fund fund.key "/CN=CAR Sanatatea/O=CAR Sanatatea" signer 20180101000000Z 20991231000000Z
cat fund.key fund.crt ca.crt > fund.pem
openssl pkey -in fund.key -aes256 -passout env:PW -out fund-enc.key
openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.key
issue ec ec.key "/CN=CAR Sanatatea EC/O=CAR Sanatatea" signer 20180101000000Z 20991231000000Z
openssl pkcs12 -export -nokeys -in fund.crt -certfile ca.crt -out nokey.p12 -passout env:PW
issue expired fund.key "/CN=Expired Fund" signer 20170101000000Z 20180101000000Z
issue future fund.key "/CN=Future Fund" signer 20980101000000Z 20991231000000Z
issue encipher fund.key "/CN=Encipher Fund" encipher 20180101000000Z 20991231000000Z
rsa other.key
)";

// The files are made once for the build folder, in a folder named after the script, so that the
// test processes that CTest runs one per case share them: each process that finds none makes
// them in a folder of its own and renames it into place, and the first rename wins.
std::filesystem::path MakeKeys() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(CF_BINARY_DIR) /
                            ("test-signing-keys-" +
                             std::to_string(std::hash<std::string_view>{}(kScript) % 1000000007));
    if (fs::exists(folder / "done")) return folder;
    const fs::path scratch = folder.string() + ".new-" + std::to_string(::getpid());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const RunResult r =
        Run("/bin/sh", {"-c", "cd '" + scratch.string() + "' && " + kScript + "touch done\n"},
            {std::string("PW=") + kSignPassword});
    if (r.ExitCode != 0) {
        std::fprintf(stderr, "making the test signing keys failed (%d):\n%s%s\n", r.ExitCode,
                     r.Stdout.c_str(), r.Stderr.c_str());
        std::abort();
    }
    std::error_code ec;
    fs::rename(scratch, folder, ec);
    if (ec) fs::remove_all(scratch, ec); // another process was first
    return folder;
}

} // namespace

const TestSigningKeys& SigningKeys() {
    static const TestSigningKeys keys = [] {
        const std::filesystem::path f = MakeKeys();
        TestSigningKeys k;
        k.Folder = f;
        k.CaCertificate = f / "ca.crt";
        k.FundP12 = f / "fund.p12";
        k.FundKey = f / "fund.key";
        k.FundCertificate = f / "fund.crt";
        k.FundPem = f / "fund.pem";
        k.FundEncryptedKey = f / "fund-enc.key";
        k.EcP12 = f / "ec.p12";
        k.NoKeyP12 = f / "nokey.p12";
        k.ExpiredP12 = f / "expired.p12";
        k.FutureP12 = f / "future.p12";
        k.EnciphermentP12 = f / "encipher.p12";
        k.OtherKey = f / "other.key";
        return k;
    }();
    return keys;
}

} // namespace cf::test
