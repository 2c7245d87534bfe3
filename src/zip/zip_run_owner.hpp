#pragma once
// What one run (zip_run.hpp) asks of the component that starts it: the loaded directory,
// the two settings it reads, the password it decodes with, and the events a decode raises.
// The run reaches the component through this alone, so neither includes the other.

#include "zip/zip_records.hpp"

#include <string>

namespace ludrin::zip {

struct TZipDirManager;

class ZipRunOwner {
public:
    // The loaded directory; null while no archive is open.
    virtual const TZipDirManager* RunDirectory() const = 0;
    // The name that the run's errors start with.
    virtual const std::string& RunName() const = 0;
    // Whether an entry that fails its check is kept instead of failing (ExtractCorruptedFiles).
    virtual bool RunKeepsCorruptFiles() const = 0;

    virtual const std::string& RunPassword() const = 0;
    virtual bool RunSuppressesPasswordEvent() const = 0;
    // Asks for a password for the entry; the component keeps the one given. Answers whether
    // the entry is to be skipped.
    virtual bool RunAskPassword(const std::wstring& storedName) = 0;
    // The file and overall progress of the entry being decoded, in percent.
    virtual void RunProgress(const std::wstring& fileName, double fileProgress,
                             double overallProgress, TZipProcessOperation operation,
                             bool& cancel) = 0;
    // The disk is full: answers whether the run is cancelled.
    virtual bool RunDiskFull() = 0;

protected:
    ~ZipRunOwner() = default;
};

} // namespace ludrin::zip
