#pragma once
// The events an archive operation reports through, and the kinds they carry.

#include "zip/zip_records.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ludrin::zip {

class TZipBaseArchiver;

enum class TZipProgressPhase : std::uint8_t { ppStart, ppProcess, ppEnd };
enum class TZipAction : std::uint8_t { fxaRetry, fxaIgnore, fxaAbort };

// How an entry of a batch ended; each counts in ZipBatchResult under the same name
// (keptCorrupt as a failure).
enum class ZipEntryOutcome : std::uint8_t { extracted, skipped, keptCorrupt, failed };

// One entry of a batch, once the batch has counted it: where it went and how. Told once per
// entry (an entry cut short by a cancel is not), so that nobody works out the target again
// from the entry's name.
struct ZipEntryReport {
    std::size_t index = 0; // in the loaded directory
    std::wstring name;     // as the other events name it
    // The file written or kept, or the folder of a folder entry, as the batch placed it (the
    // overwrite question may have renamed it); empty when the entry got no place.
    std::wstring target;
    ZipEntryOutcome outcome = ZipEntryOutcome::failed;
};

using TNotifyEvent = std::function<void(TZipBaseArchiver& sender)>;
using TZipProgressEvent =
    std::function<void(TZipBaseArchiver& sender, double progress, TZipProcessOperation operation,
                       TZipProgressPhase phase, bool& cancel)>;
using TZipFileProgressEvent =
    std::function<void(TZipBaseArchiver& sender, const std::wstring& fileName, double progress,
                       TZipProcessOperation operation, TZipProgressPhase phase, bool& cancel)>;
using TZipOnPasswordEvent =
    std::function<void(TZipBaseArchiver& sender, const std::wstring& fileName,
                       std::string& newPassword, bool& skipFile)>;
using TZipOnDiskFullEvent = std::function<void(TZipBaseArchiver& sender, std::int32_t volumeNumber,
                                               const std::wstring& volumeFileName, bool& cancel)>;

using TZipConfirmProcessFileEvent =
    std::function<void(TZipBaseArchiver& sender, const std::wstring& fileName,
                       TZipProcessOperation operation, bool& confirm)>;
using TZipConfirmOverwriteEvent =
    std::function<void(TZipBaseArchiver& sender, const std::wstring& sourceFileName,
                       std::wstring& destFileName, bool& confirm)>;
using TZipOnExtractFileEvent =
    std::function<void(TZipBaseArchiver& sender, std::wstring& fileName, std::uint32_t& fileAttr,
                       const std::string& comment)>;
using TZipEntryDoneEvent =
    std::function<void(TZipBaseArchiver& sender, const ZipEntryReport& report)>;
using TZipProcessFileFailureEvent = std::function<void(
    TZipBaseArchiver& sender, const std::wstring& fileName, TZipProcessOperation operation,
    std::int32_t nativeError, std::int32_t errorCode, const std::wstring& errorMessage,
    TZipAction& action)>;

} // namespace ludrin::zip
