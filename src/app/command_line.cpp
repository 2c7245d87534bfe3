/*
 * Parses the installer's and the uninstaller's switches into a CommandLine, builds the usage text,
 * and joins arguments back into one line for the log. ParseCommandLine walks the arguments once
 * and lowers each switch name. It asks OperationOf only when it runs for the installer.
 * UsageMessage puts whatever went wrong in front of the chosen usage text.
 */
#include "app/command_line.hpp"

#include <cwctype>

namespace ludrin::app {
namespace {

// Lowers one wide character at a time, so /QUIET and -Quiet both read as quiet.
std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return out;
}

std::optional<FormButton> OperationOf(const std::wstring& name) {
    if (name == L"base") {
        return FormButton::InstallBase;
    }
    if (name == L"advanced") {
        return FormButton::InstallComplete;
    }
    if (name == L"uninstall") {
        return FormButton::Uninstall;
    }
    return std::nullopt;
}

// Strips one pair of quotes only when both ends have one: a lone quote at one end stays, and an
// argument of just two quotes becomes empty.
std::wstring Unquoted(std::wstring_view value) {
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::wstring(value);
}

} // namespace

const wchar_t* const kUsageText =
    L"Uso: InstallLudrin [/base] [/advanced] [/uninstall] [/upgrade] [/quiet] [/log=FILE]\r\n\r\n"
    L"/base\tinstalla Ludrin\r\n"
    L"/advanced\tinstalla le funzionalit\u00E0 avanzate\r\n"
    L"/uninstall\tdisinstalla Ludrin\r\n"
    L"/upgrade\tcon /base, sostituisce i programmi di Ludrin gi\u00E0 installati\r\n"
    L"/quiet\tnessuna finestra e nessun messaggio\r\n"
    L"/log=FILE\taggiunge il resoconto a FILE (UTF-8)\r\n\r\n"
    L"Codici di uscita: 0 riuscito, 1 non riuscito, 2 installatore danneggiato, "
    L"3 uso errato, 4 Ludrin attivo, 5 niente da disinstallare, 6 file rimasti.";

const wchar_t* const kUninstallerUsageText =
    L"Uso: UninstallLudrin [/quiet] [/log=FILE]\r\n\r\n"
    L"/quiet\tnessuna finestra e nessun messaggio\r\n"
    L"/log=FILE\taggiunge il resoconto a FILE (UTF-8)\r\n\r\n"
    L"Codici di uscita: 0 riuscito, 1 non riuscito, 3 uso errato, 4 Ludrin attivo, "
    L"5 niente da disinstallare, 6 file rimasti.";

CommandLine ParseCommandLine(std::span<const std::wstring> arguments, Program program) {
    const bool installer = program == Program::Installer;
    CommandLine line;
    constexpr std::wstring_view kLog = L"log=";
    for (const auto& argument : arguments) {
        if (argument.empty() || (argument.front() != L'/' && argument.front() != L'-')) {
            line.ignored.push_back(argument);
            continue;
        }
        const std::wstring name = Lower(std::wstring_view(argument).substr(1));
        // For the uninstaller OperationOf is never asked, so /base or /upgrade falls to the last
        // branch, is not understood and shows the usage.
        if (const auto operation = installer ? OperationOf(name) : std::nullopt) {
            line.operations.push_back(*operation);
        } else if (installer && name == L"upgrade") {
            line.upgrade = true;
        } else if (name == L"quiet") {
            line.quiet = true;
        } else if (name == L"?") {
            line.usage = true;
        } else if (name.starts_with(kLog) && !Unquoted(argument.substr(1 + kLog.size())).empty()) {
            line.logFile = Unquoted(argument.substr(1 + kLog.size()));
        } else {
            // The first one not understood is the one the usage names.
            if (line.unknown.empty()) {
                line.unknown = argument;
            }
            line.usage = true;
        }
    }
    return line;
}

std::wstring UsageMessage(const CommandLine& line, bool logUnwritable, Program program) {
    std::wstring text = program == Program::Installer ? kUsageText : kUninstallerUsageText;
    if (logUnwritable && line.logFile) {
        text = L"Impossibile scrivere il resoconto: " + *line.logFile + L"\r\n\r\n" + text;
    }
    if (!line.unknown.empty()) {
        // With both notes the unknown switch ends up on top, since it is put in front last.
        text = L"Opzione sconosciuta: " + line.unknown + L"\r\n\r\n" + text;
    }
    return text;
}

std::wstring JoinArguments(std::span<const std::wstring> arguments) {
    std::wstring joined;
    for (const auto& argument : arguments) {
        if (!joined.empty()) {
            joined += L' ';
        }
        // For the arguments a, b c and an empty one, the joined line is: a "b c" "".
        const bool quote = argument.empty() || argument.find(L' ') != std::wstring::npos;
        joined += quote ? L"\"" + argument + L"\"" : argument;
    }
    return joined;
}

} // namespace ludrin::app
