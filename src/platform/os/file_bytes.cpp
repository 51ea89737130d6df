#include "os/file_bytes.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <fstream>
#endif

namespace platform::os {

#if defined(__unix__) || defined(__APPLE__)

FileBytes::FileBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    opened_ = !(known && S_ISDIR(st.st_mode));
    if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto length = static_cast<std::size_t>(st.st_size);
        void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            madvise(at, length, MADV_SEQUENTIAL);
            data_ = static_cast<const std::byte*>(at);
            size_ = length;
            mapped_ = true;
        }
    }
    close(fd);  // a mapping outlives its descriptor
}

FileBytes::~FileBytes() {
    if (mapped_) munmap(const_cast<std::byte*>(data_), size_);
}

#else

FileBytes::FileBytes(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    opened_ = !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (!opened_ || !std::filesystem::is_regular_file(status)) return;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length == 0) return;
    read_.resize(static_cast<std::size_t>(length));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(read_.data()), static_cast<std::streamsize>(length))) {
        read_.clear();
        return;
    }
    data_ = read_.data();
    size_ = read_.size();
}

FileBytes::~FileBytes() = default;

#endif

}  // namespace platform::os
