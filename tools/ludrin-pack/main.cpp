// ludrin-pack: builds the installer's form stream from the payload files, and lists,
// extracts and verifies the payload of a form stream, a bare container or an installer.

#include "command_line.hpp"
#include "commands.hpp"
#include "platform/text/utf.hpp"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed in full after each usage problem, on standard error, and for --help, on standard output;
// the options each command accepts are enforced separately in Run and RunManifest.
constexpr const char* kUsage =
    "usage:\n"
    "  ludrin-pack build --out FORM.bin SLOT0 [SLOT1 ...]\n"
    "      pack the files, in slot order, into a binary form stream (TPF0) whose store\n"
    "      component carries them in its StoredData property\n"
    "  ludrin-pack list FILE [--sha256]\n"
    "      list the stored files of FILE: a form stream, a bare container, or an\n"
    "      installer executable (its RCDATA resource TFORMMAIN); --sha256 unpacks each\n"
    "      file and adds its SHA-256 before the name\n"
    "  ludrin-pack extract FILE SLOT OUT\n"
    "      write the stored file at SLOT (from 0) to OUT, creating its folders\n"
    "  ludrin-pack verify FILE\n"
    "      check that every stored file unpacks to exactly its size and packs back to\n"
    "      the same bytes\n"
    "  ludrin-pack list-zip ARCHIVE [--test]\n"
    "      list the entries of a ZIP archive as the installer reads it, one line each,\n"
    "      tab-separated: index, method, compressed size, size, CRC-32, external\n"
    "      attributes, flags, name; --test decodes each entry and adds ok or the error,\n"
    "      and fails names that Windows refuses or merges and a directory that had to\n"
    "      be rebuilt from the local headers\n"
    "  ludrin-pack check-zip ARCHIVE [--to DIR]\n"
    "      extract the archive with the installer's settings into DIR (default: a\n"
    "      temporary folder, removed afterwards), print every event in order and a\n"
    "      summary, and check each written file against its entry's size and CRC-32;\n"
    "      fails what --test fails\n"
    "  ludrin-pack report INSTALLER\n"
    "      the release report, tab-separated and free of paths and dates so that two\n"
    "      reports can be compared with diff: file version, every stored file with\n"
    "      size, SHA-256 and name, and the entry count and unpacked total of the ZIP\n"
    "      archive in slot 0; fails when fewer than six files are stored\n"
    "  ludrin-pack manifest INSTALLER --id PUBLISHER.PACKAGE --url URL --out FOLDER\n"
    "                       [--installer-url URL] [--locale TAG] [--license TEXT]\n"
    "                       [--description TEXT]\n"
    "      write the package manifest (format 1.10.0) of INSTALLER for the Windows package\n"
    "      manager into FOLDER: PUBLISHER.PACKAGE.yaml, .installer.yaml and\n"
    "      .locale.TAG.yaml. Version and publisher are the ProductVersion and CompanyName\n"
    "      of the player (stored file 2); the SHA-256 is the installer's. --url is the\n"
    "      home page, --installer-url the download (default: --url); defaults: --locale\n"
    "      it-IT, --license \"Proprietaria\", --description \"Lettore multimediale Ludrin\".\n"
    "      Fails, writing nothing, on an installer that is damaged or has fewer than six\n"
    "      stored files, a player without these version strings, or a field the manifest\n"
    "      format refuses\n"
    "  ludrin-pack --help\n"
    "options may come before, between or after the operands; -- ends them\n"
    "exit codes: 0 success, 1 bad input or failed check, 2 wrong usage\n";

// Writes the problem and the whole usage text to standard error and returns exit code 2, so each
// caller can return its result directly.
int Usage(const std::string& problem) {
    std::cerr << "ludrin-pack: " << problem << "\n" << kUsage;
    return ludrin::pack::kExitUsage;
}

// manifest takes valued options only and no flags; --id, --url and --out need a non-empty value,
// while the other four fall back to their defaults only when absent.
int RunManifest(const std::vector<std::string>& args) {
    using namespace ludrin::pack;
    const CommandLine line = SplitArguments(args, {{},
                                                   {"--id", "--url", "--out", "--installer-url",
                                                    "--locale", "--license", "--description"}});
    if (line.operands.size() != 1) {
        return Usage("manifest needs exactly one installer");
    }
    // The test is on an empty value, so an option written as --id "" is refused here as well.
    for (const char* required : {"--id", "--url", "--out"}) {
        if (line.Value(required).empty()) {
            return Usage(std::string("manifest needs ") + required);
        }
    }
    // Presence is tested with values.count rather than by emptiness, so an option given with an
    // empty value, such as --license "", keeps that empty text instead of the default.
    const auto valueOr = [&line](const char* option, const std::string& otherwise) {
        return line.values.count(option) != 0 ? line.Value(option) : otherwise;
    };
    ManifestRequest request;
    request.id = line.Value("--id");
    request.url = line.Value("--url");
    // Read after request.url is set: a run with only --url gives the home page and the download
    // the same address.
    request.installerUrl = valueOr("--installer-url", request.url);
    request.locale = valueOr("--locale", "it-IT");
    request.license = valueOr("--license", "Proprietaria");
    request.description = valueOr("--description", "Lettore multimediale Ludrin");
    return Manifest(line.operands[0], request, line.Value("--out"), std::cout);
}

// Dispatches on the first argument; build and manifest split their own options, and every other
// command shares one split that knows --sha256 and --test as flags and --to as a valued option, so
// each branch below refuses the options foreign to it.
int Run(const std::vector<std::string>& args) {
    using namespace ludrin::pack;
    if (args.empty()) {
        return Usage("no command given");
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    // Options are split from the arguments after the command name only, so the command is never
    // taken for an operand.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "build") {
        // SLOT0 is required: a form without files would build an installer with no payload.
        const CommandLine line = SplitArguments(rest, {{}, {"--out"}});
        if (line.Value("--out").empty() || line.operands.empty()) {
            return Usage("build needs --out FORM.bin followed by the slot files");
        }
        return Build(line.Value("--out"), line.operands, std::cout);
    }
    if (command == "manifest") {
        return RunManifest(rest);
    }
    const CommandLine line = SplitArguments(rest, {{"--sha256", "--test"}, {"--to"}});
    const std::size_t operands = line.operands.size();
    // At most one flag and no valued option; list takes only --sha256 and list-zip only --test, so
    // each branch also excludes the other flag, e.g. list F --test passes this test but not
    // !Has("--test").
    const bool onlyFlag = line.values.empty() && line.flags.size() <= 1;
    if (command == "list" && operands == 1 && onlyFlag && !line.Has("--test")) {
        return List(line.operands[0], std::cout, line.Has("--sha256"));
    }
    // No flag and no valued option at all, for the commands that take operands only.
    const bool bare = line.flags.empty() && line.values.empty();
    if (command == "report" && operands == 1 && bare) {
        return Report(line.operands[0], std::cout);
    }
    if (command == "extract" && operands == 3 && bare) {
        return ExtractSlot(line.operands[0], line.operands[1], line.operands[2], std::cout);
    }
    if (command == "verify" && operands == 1 && bare) {
        return Verify(line.operands[0], std::cout);
    }
    if (command == "list-zip" && operands == 1 && onlyFlag && !line.Has("--sha256")) {
        return ListZip(line.operands[0], line.Has("--test"), std::cout, std::cerr);
    }
    // check-zip refuses every flag but may take --to; an empty value makes ExtractionFolder create
    // a fresh temporary folder.
    if (command == "check-zip" && operands == 1 && line.flags.empty()) {
        return CheckZip(line.operands[0], line.Value("--to"), std::cout, std::cerr);
    }
    // A known command whose operands or options fit no branch above ends here, e.g. verify with
    // two files or list with --to.
    if (command == "list" || command == "extract" || command == "verify" || command == "list-zip" ||
        command == "check-zip" || command == "report") {
        return Usage("wrong number of arguments for " + command);
    }
    return Usage("unknown command \"" + command + "\"");
}

// std::invalid_argument is reported as wrong usage with exit code 2 and any other exception as
// failed input with exit code 1; the handlers must stay in this order, since invalid_argument is
// itself a std::exception.
int Main(const std::vector<std::string>& args) {
    try {
        return Run(args);
    } catch (const std::invalid_argument& error) {
        return Usage(error.what());
    } catch (const std::exception& error) {
        std::cerr << "ludrin-pack: error: " << error.what() << "\n";
        return ludrin::pack::kExitFailed;
    }
}

} // namespace

#ifdef _WIN32
// Windows delivers the arguments as UTF-16 and each is converted to UTF-8, so the commands see one
// encoding on every platform; argv[0], the program, is skipped here as in main.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(ludrin::text::WideToUtf8(argv[i]));
    }
    return Main(args);
}
#else
// Elsewhere the arguments are passed on as the bytes they arrive in, without conversion.
int main(int argc, char** argv) {
    return Main({argv + 1, argv + argc});
}
#endif
