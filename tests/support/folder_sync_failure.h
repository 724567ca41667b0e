#pragma once

// A test executable that links folder_sync_failure.cpp has its own fsync,
// which the libraries linked into it call instead of the C library's: while
// a FailingFolderSync lives, an fsync of a folder fails with EIO, as on a
// disk that fails after a rename. Every other fsync does what the system's
// does.
class FailingFolderSync {
public:
    FailingFolderSync();
    ~FailingFolderSync();
    FailingFolderSync(const FailingFolderSync&) = delete;
    FailingFolderSync& operator=(const FailingFolderSync&) = delete;

    // How many folder syncs failed meanwhile.
    int failed() const;
};
