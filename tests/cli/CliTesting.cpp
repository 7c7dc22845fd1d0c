#include "CliTesting.h"

#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"

CliFolder::CliFolder()
{
    WriteFile(passwordFile, kPassword + "\n", 0600);
}

CliRun EncryptFileIn(const CliFolder& folder, const std::string& bytes, const std::vector<std::string>& options)
{
    WriteFile(folder / "in.txt", bytes);
    std::vector<std::string> args{"encrypt", "--password-file", folder.passwordFile};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(folder / "in.txt");
    return RunCli(args);
}

std::string Utf8(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    AppendUtf8Lenient(text, bytes);
    return {bytes.begin(), bytes.end()};
}

std::u16string FromUtf8(const std::string& bytes)
{
    std::u16string text;
    DecodeUtf8Strict(Bytes(bytes), text);
    return text;
}
