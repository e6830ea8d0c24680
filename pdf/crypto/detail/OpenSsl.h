// Owning handles of libcrypto objects and the turning of its error queue into an exception; for
// the pdf library's sources that talk to OpenSSL.
#pragma once

#include <memory>
#include <string>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace cf::ssl {

// A stateless deleter calling the library's free function of the type.
template <auto Free> struct Deleter {
    template <class T> void operator()(T* p) const noexcept { Free(p); }
};

using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, Deleter<PKCS12_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;
using MdContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;

// A stack of certificates that owns them.
struct CertStackDeleter {
    void operator()(STACK_OF(X509) * s) const noexcept { sk_X509_pop_free(s, X509_free); }
};
using CertStack = std::unique_ptr<STACK_OF(X509), CertStackDeleter>;

// A stack that holds pointers it does not own (attributes of a signer, for encoding them).
template <class Stack> struct ViewStackDeleter {
    void operator()(Stack* s) const noexcept {
        OPENSSL_sk_free(reinterpret_cast<OPENSSL_STACK*>(s));
    }
};

// A buffer the library allocated (OPENSSL_malloc), freed with OPENSSL_free.
struct BufferDeleter {
    void operator()(unsigned char* p) const noexcept { OPENSSL_free(p); }
};
using Buffer = std::unique_ptr<unsigned char, BufferDeleter>;

// The reason of the oldest error on the thread's queue ("unknown" when empty); empties the queue.
std::string TakeError();

// Raises cf::Exception "<what>: <the library's reason>" and empties the error queue.
[[noreturn]] void Fail(const std::string& what);

// The pointer, or Fail(what) when the call gave none.
template <class T> T* Checked(T* p, const char* what) {
    if (!p) Fail(what);
    return p;
}
// Fail(what) unless status is 1 (the library's success).
inline void Check(int status, const char* what) {
    if (status != 1) Fail(what);
}

} // namespace cf::ssl
