// OpenSSL objects held by std::unique_ptr, each freed by its own function, so no path out of a
// check leaks one.
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>

template <auto FREE>
struct OpensslFree {
  template <typename T>
  void operator()(T* object) const {
    FREE(object);
  }
};

using BioHandle = std::unique_ptr<BIO, OpensslFree<BIO_free_all>>;
using BignumHandle = std::unique_ptr<BIGNUM, OpensslFree<BN_free>>;
using IntegerHandle = std::unique_ptr<ASN1_INTEGER, OpensslFree<ASN1_INTEGER_free>>;
using Pkcs7Handle = std::unique_ptr<PKCS7, OpensslFree<PKCS7_free>>;
using TsRequestHandle = std::unique_ptr<TS_REQ, OpensslFree<TS_REQ_free>>;
using TsResponseHandle = std::unique_ptr<TS_RESP, OpensslFree<TS_RESP_free>>;
using TsInfoHandle = std::unique_ptr<TS_TST_INFO, OpensslFree<TS_TST_INFO_free>>;
using X509Handle = std::unique_ptr<X509, OpensslFree<X509_free>>;
using X509StoreHandle = std::unique_ptr<X509_STORE, OpensslFree<X509_STORE_free>>;
