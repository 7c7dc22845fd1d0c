// The floor that sorikai-cli is measured against: the least a program must do to encrypt or
// decrypt a note. It reads the file, derives the key once, runs AES-256-GCM over the bytes
// with OpenSSL, checks the UTF-8 and writes the result; no atomic save, no wiping.
// Usage: cli_floor encrypt|decrypt PASSWORD_FILE IN OUT
#include "crypto/KeyDerivation.h"
#include "text/Utf8Validation.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kIterations = static_cast<int>(kNoteKeyIterations);
constexpr std::size_t kSalt = 16, kNonce = 12, kTag = 16;

std::vector<unsigned char> ReadAll(const char* path)
{
    const int fd = ::open(path, O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

bool WriteAll(const char* path, const unsigned char* data, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

bool Crypt(bool encrypt, const unsigned char* key, const unsigned char* nonce, const unsigned char* in,
           std::size_t size, unsigned char* out, unsigned char* tag)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    bool ok = EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce, encrypt ? 1 : 0) == 1;
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1;
    ok = ok && EVP_CipherUpdate(context, out, &length, in, static_cast<int>(size)) == 1
        && EVP_CipherFinal_ex(context, out + length, &length) == 1;
    if (ok && encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTag, tag) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const bool encrypt = std::strcmp(argv[1], "encrypt") == 0;
    const std::vector<unsigned char> passwordFile = ReadAll(argv[2]);
    std::string password(passwordFile.begin(), passwordFile.end());
    password = password.substr(0, password.find('\n'));
    std::vector<unsigned char> in = ReadAll(argv[3]);
    unsigned char key[32];

    if (encrypt) {
        if (!IsWellFormedUtf8(in))
            return 1;
        std::vector<unsigned char> out(kSalt + kNonce + in.size() + kTag);
        RAND_bytes(out.data(), kSalt + kNonce);
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), out.data(), kSalt, kIterations,
                          EVP_sha256(), sizeof key, key);
        if (!Crypt(true, key, out.data() + kSalt, in.data(), in.size(), out.data() + kSalt + kNonce,
                   out.data() + out.size() - kTag))
            return 1;
        return WriteAll(argv[4], out.data(), out.size()) ? 0 : 3;
    }
    if (in.size() < kSalt + kNonce + kTag)
        return 1;
    const std::size_t size = in.size() - kSalt - kNonce - kTag;
    std::vector<unsigned char> out(size);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), in.data(), kSalt, kIterations, EVP_sha256(),
                      sizeof key, key);
    if (!Crypt(false, key, in.data() + kSalt, in.data() + kSalt + kNonce, size, out.data(),
               in.data() + in.size() - kTag)
        || !IsWellFormedUtf8(out))
        return 1;
    return WriteAll(argv[4], out.data(), out.size()) ? 0 : 3;
}
