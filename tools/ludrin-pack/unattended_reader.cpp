/*
 * Answers the installer reader's questions without asking anyone: each question is written as one
 * notice line to the given stream, behind the prefix, and answered with the fixed value from
 * UnattendedAnswers. File failures are also kept in `failures`, as printable name and message, so
 * the caller can read them once the reading is over.
 */
#include "unattended_reader.hpp"

#include "platform/text/utf.hpp"
#include "printable_name.hpp"
#include "zip/installer_reading.hpp"
#include "zip/unattended_answers.hpp"

namespace ludrin::pack {

UnattendedReader::UnattendedReader(std::ostream& notices, std::string prefix)
    : notices_(notices), prefix_(std::move(prefix)) {
    // Error messages built from the reader's Name then carry the same name as the installer's own
    // reader.
    Name = zip::kInstallerReaderName;
}

void UnattendedReader::DoOnConfirmOverwrite(const std::wstring& sourceFileName, std::wstring&,
                                            bool& confirm) {
    notices_ << prefix_ << "overwrite " << PrintableName(sourceFileName) << " -> no\n";
    confirm = zip::UnattendedAnswers::kOverwrite;
}

void UnattendedReader::DoOnPassword(const std::wstring& fileName, std::string&, bool& skipFile) {
    notices_ << prefix_ << "password " << PrintableName(fileName) << " -> cancel\n";
    skipFile = zip::UnattendedAnswers::kSkipEntryWithoutPassword;
}

void UnattendedReader::DoOnProcessFileFailure(const std::wstring& fileName,
                                              zip::TZipProcessOperation, std::int32_t nativeError,
                                              std::int32_t, const std::wstring& errorMessage,
                                              zip::TZipAction& action) {
    // Converted once, so the notice line and the kept failure carry the same text.
    const std::string message = text::WideToUtf8(errorMessage);
    notices_ << prefix_ << "failure " << PrintableName(fileName) << " native " << nativeError
             << ": " << message << " -> abort\n";
    failures.push_back(PrintableName(fileName) + ": " + message);
    action = zip::UnattendedAnswers::kFailure;
}

} // namespace ludrin::pack
