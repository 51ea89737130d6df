// loadPicture: the file layer over the BMP decoder.  The file is mapped read-only rather
// than read into memory, so that what the loader holds never grows with the file: the
// decoder touches only the rows that overlap the picture, and the pages of the rest are
// never brought in.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <span>
#include <string>

#include "bmp_decoder.h"
#include "picture_store.h"
#include "platform.h"

namespace {

class MappedFile {
  public:
    explicit MappedFile(int fd) {
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
        const auto length = static_cast<std::size_t>(st.st_size);
        void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) return;
        madvise(at, length, MADV_SEQUENTIAL);
        data_ = static_cast<const std::byte*>(at);
        size_ = length;
    }
    ~MappedFile() {
        if (data_ != nullptr) munmap(const_cast<std::byte*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> bytes() const { return {data_, size_}; }

  private:
    const std::byte* data_ = nullptr;
    std::size_t size_ = 0;
};

class FileDescriptor {
  public:
    explicit FileDescriptor(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool isDirectory() const {
        struct stat st {};
        return fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

int loadPicture(std::string_view fileName, Picture picture) {
    const platform::PictureView view = platform::pictureView(picture);
    if (view.empty()) return 1;
    if (fileName.find('\0') != std::string_view::npos) return 2;  // names no file

    // Opened without blocking, so that a named pipe cannot stall the game; it then maps
    // to nothing and is no readable picture.
    const FileDescriptor file{std::string(fileName)};
    if (!file.isOpen() || file.isDirectory()) return 2;
    // An empty file, or one that cannot be mapped, is no readable picture.
    const MappedFile mapped(file.get());
    const platform::BmpResult result = platform::decodeBmp(mapped.bytes(), view);
    platform::pictureChanged(picture, result.keyFreeRows);
    return result.code;
}
