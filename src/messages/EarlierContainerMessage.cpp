#include "messages/EarlierContainerMessage.h"

#include "messages/NoteMessages.h"

const char* EarlierContainerMessage(EarlierContainerStatus status)
{
    switch (status) {
    case EarlierContainerStatus::TooShort: return msg::kEarlierBadFormat;
    case EarlierContainerStatus::BadMagic: return msg::kEarlierNotANote;
    case EarlierContainerStatus::PasswordNotConvertible: return msg::kEarlierPasswordConversion;
    case EarlierContainerStatus::HashProviderFailed: return msg::kEarlierHashInit;
    case EarlierContainerStatus::KeyDerivationFailed: return msg::kEarlierKeyDerivation;
    case EarlierContainerStatus::CipherInitFailed: return msg::kEarlierCipherInit;
    case EarlierContainerStatus::CipherModeFailed: return msg::kEarlierCipherMode;
    case EarlierContainerStatus::CipherKeyFailed: return msg::kEarlierCipherKey;
    case EarlierContainerStatus::DecryptionFailed: return msg::kEarlierDecryptFailed;
    // The reader and the sink are the caller's, which tells why they failed.
    case EarlierContainerStatus::ReadFailed:
    case EarlierContainerStatus::Changed:
    case EarlierContainerStatus::Stopped:
    case EarlierContainerStatus::PlaintextUnreadable:
    case EarlierContainerStatus::Ok: break;
    }
    return msg::kEarlierUnreadablePlaintext;
}
