#pragma once
// check-zip's read-back: every written file held to its entry's size and CRC-32, every
// folder entry to a folder on disk, each where the extraction reports it put it. Files are
// read on a second thread as the extraction hands them over, so the reading overlaps the
// decoding of the entries after them; what a later entry may still change (a name written
// twice, however Windows spells it, or the name of a later entry's part file) and folders
// are read once the batch is over, so the findings never depend on the timing.

#include "zip/zip_dir_manager.hpp"
#include "zip/zip_events.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ludrin::pack {

class ReadBack {
public:
    // Reads back the entries of `dir`; the directory stays as it is while the read-back lives.
    explicit ReadBack(const zip::TZipDirArray& dir);
    ~ReadBack();
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    // The extraction is done with an entry (OnEntryDone): its file, if it wrote one, is as
    // the batch leaves it, at report.target.
    void Written(const zip::ZipEntryReport& report);

    // For each entry in directory order, empty when what is on disk where the extraction
    // put it is as the entry says, else what differs.
    std::vector<std::string> Problems();

    // Ends the reading without its findings (a batch that did not complete); the directory
    // may then change.
    void Stop();

private:
    void ReadEarly();

    const zip::TZipDirArray& dir_;
    // Where each extracted entry went, by entry; set before the entry is queued and never
    // again, so the reader reads what it takes from the queue without the lock.
    std::vector<std::optional<std::wstring>> targets_;
    std::uint64_t queuedBytes_ = 0; // written since the reader was last woken

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::size_t> queue_;                // written, not yet taken by the reader
    bool closed_ = false;                           // nothing more is queued
    bool stopped_ = false;                          // the reader takes nothing more
    std::vector<std::optional<std::string>> early_; // the reader's findings, by entry
    std::thread reader_;
};

} // namespace ludrin::pack
