// A file's bytes for reading.  Where the system maps files, the file is mapped read-only
// rather than read, so that what a reader holds never grows with the file: only the pages
// it touches are brought in.  Elsewhere the file is read in whole.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace platform::os {

class FileBytes {
  public:
    // Opened without blocking where the system allows it, so that a named pipe cannot
    // stall the caller: it then has no bytes.
    explicit FileBytes(const std::string& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False when there is no such file, or it is a directory.
    bool opened() const { return opened_; }
    // Empty unless the file is a regular file that could be read.
    std::span<const std::byte> bytes() const { return {data_, size_}; }

  private:
    bool opened_ = false;
    const std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::byte> read_;
};

}  // namespace platform::os
