#include "cli/CliOptions.h"

#include "cli/CliMessages.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>

namespace {

const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands{
        {"decrypt", Command::Decrypt}, {"encrypt", Command::Encrypt}, {"passwd", Command::Passwd},
        {"convert", Command::Convert}, {"verify", Command::Verify},
    };
    return commands;
}

bool TakesOutput(Command command)
{
    return command == Command::Decrypt || command == Command::Encrypt || command == Command::Convert;
}

bool FilesFit(Command command, const std::vector<std::string>& files)
{
    // Standard input can be read once, and is no file to save back to or to name an output after.
    const auto standardInput = std::count(files.begin(), files.end(), "-");
    if (standardInput > 1 || (standardInput == 1 && (command == Command::Passwd || command == Command::Convert)))
        return false;
    switch (command) {
    case Command::Encrypt: return files.size() <= 1;
    case Command::Verify: return !files.empty();
    default: return files.size() == 1;
    }
}

std::optional<int> ParseDescriptor(const std::string& text)
{
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0)
        return std::nullopt;
    return fd;
}

class Parser {
public:
    Parser(const std::vector<std::string>& args, std::string& error) : m_args(args), m_error(error) {}

    std::optional<CliOptions> Parse()
    {
        if (m_args.empty()) {
            Fail(climsg::kNoCommand, "");
            return std::nullopt;
        }
        const std::string& first = m_args[0];
        if (first == "-h" || first == "--help" || first == "--version") {
            m_options.command = first == "--version" ? Command::Version : Command::Help;
            return m_options;
        }
        const auto command = Commands().find(first);
        if (command == Commands().end()) {
            Fail(climsg::kUnknownCommand, first);
            return std::nullopt;
        }
        m_options.command = command->second;

        bool optionsEnded = false;
        for (m_at = 1; m_at < m_args.size(); ++m_at) {
            const std::string& arg = m_args[m_at];
            if (optionsEnded || arg == "-" || !arg.starts_with('-'))
                m_options.files.push_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (!TakeOption(arg))
                return std::nullopt;
        }
        if (m_options.command != Command::Help && !FilesFit(m_options.command, m_options.files)) {
            Fail(climsg::kWrongFileCount, "");
            return std::nullopt;
        }
        return m_options;
    }

private:
    bool TakeOption(const std::string& option)
    {
        if (option == "-h" || option == "--help") {
            m_options.command = Command::Help;
            return true;
        }
        const Command command = m_options.command;
        if (option == "-o" || option == "--output" || option == "-f" || option == "--force") {
            if (!TakesOutput(command))
                return Fail(climsg::kOptionNotForCommand, option);
            if (option == "-f" || option == "--force") {
                m_options.force = true;
                return true;
            }
            return TakeValue(option, m_options.output);
        }
        if (option == "--password-fd" || option == "--password-file")
            return TakeSource(option, m_options.password, option == "--password-fd");
        if (option == "--new-password-fd" || option == "--new-password-file") {
            if (command != Command::Passwd)
                return Fail(climsg::kOptionNotForCommand, option);
            return TakeSource(option, m_options.newPassword, option == "--new-password-fd");
        }
        if (option == "--allow-empty-password") {
            if (command != Command::Encrypt && command != Command::Passwd)
                return Fail(climsg::kOptionNotForCommand, option);
            m_options.allowEmptyPassword = true;
            return true;
        }
        if (option == "--lossy" || option == "--encoding") {
            if (command != Command::Encrypt)
                return Fail(climsg::kOptionNotForCommand, option);
            if (option == "--lossy") {
                m_options.lossy = true;
                return true;
            }
            return TakeEncoding(option);
        }
        return Fail(climsg::kUnknownOption, option);
    }

    bool TakeEncoding(const std::string& option)
    {
        std::optional<std::string> value;
        if (!TakeValue(option, value))
            return false;
        if (*value == "utf-8" || *value == "UTF-8")
            m_options.encoding = InputEncoding::Utf8;
        else if (*value == "cp932" || *value == "CP932")
            m_options.encoding = InputEncoding::Cp932;
        else
            return Fail(climsg::kUnknownEncoding, *value);
        return true;
    }

    bool TakeValue(const std::string& option, std::optional<std::string>& value)
    {
        if (m_at + 1 >= m_args.size())
            return Fail(climsg::kMissingValue, option);
        value = m_args[++m_at];
        return true;
    }

    bool TakeSource(const std::string& option, PasswordSource& source, bool isDescriptor)
    {
        if (!source.FromTerminal())
            return Fail(climsg::kTwoPasswordSources, "");
        std::optional<std::string> value;
        if (!TakeValue(option, value))
            return false;
        if (!isDescriptor) {
            source.file = *value;
            return true;
        }
        source.fd = ParseDescriptor(*value);
        if (!source.fd)
            return Fail(climsg::kBadDescriptor, *value);
        return true;
    }

    bool Fail(const char* message, const std::string& detail)
    {
        m_error = std::string(message) + detail;
        return false;
    }

    const std::vector<std::string>& m_args;
    std::string& m_error;
    CliOptions m_options;
    std::size_t m_at = 0;
};

} // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error)
{
    return Parser(args, error).Parse();
}
