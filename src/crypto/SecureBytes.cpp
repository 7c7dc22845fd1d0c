#include "crypto/SecureBytes.h"

#include "text/LargeBuffer.h"

#include <openssl/crypto.h>

SecureBytes::SecureBytes(std::size_t size)
{
    SizeLargeBuffer(m_bytes, size);
}

SecureBytes::~SecureBytes()
{
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}
