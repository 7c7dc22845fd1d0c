#include "crypto/SecureBytes.h"

#include <openssl/crypto.h>

SecureBytes::~SecureBytes()
{
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}
