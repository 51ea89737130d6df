/*
 * The constructor obtains the bytes in one of three ways chosen at compile time: a POSIX mapping,
 * a Windows file view, or a plain read into read_. A failure after opening leaves data_ null and
 * size_ 0 while opened_ stays true, so a caller can tell an unreadable file from a missing one.
 * The destructors unmap only when mapped_ is set.
 */
#include "os/file_bytes.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>

#include "os/wide_text.h"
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
    // When fstat fails the file still counts as opened, but it gets no bytes.
    opened_ = !(known && S_ISDIR(st.st_mode));
    // mmap refuses a length of 0, so an empty file stays unmapped.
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

#elif defined(_WIN32)

// The name is UTF-8, as everywhere in the platform, and opened by its wide form, so that
// every name the system can hold can be opened.
FileBytes::FileBytes(const std::string& path) {
    const HANDLE file =
        CreateFileW(os::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A directory cannot be opened this way, so it is not opened.
    if (file == INVALID_HANDLE_VALUE) return;
    opened_ = true;
    LARGE_INTEGER length{};
    // Pipes and consoles are not disk files and get no bytes. The SIZE_MAX test matters where
    // size_t has 32 bits: a longer file would have its size cut by the cast below.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &length) &&
        length.QuadPart > 0 && std::uint64_t(length.QuadPart) <= SIZE_MAX) {
        const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping != nullptr) {
            // A length of 0 maps the view to the end of the file.
            if (void* at = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
                data_ = static_cast<const std::byte*>(at);
                size_ = std::size_t(length.QuadPart);
                mapped_ = true;
            }
            CloseHandle(mapping);  // a view outlives its mapping's handle
        }
    }
    CloseHandle(file);
}

FileBytes::~FileBytes() {
    if (mapped_) UnmapViewOfFile(data_);
}

#else

FileBytes::FileBytes(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // The error_code overloads report failure without throwing.
    opened_ = !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (!opened_ || !std::filesystem::is_regular_file(status)) return;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length == 0) return;
    read_.resize(static_cast<std::size_t>(length));
    std::ifstream in(path, std::ios::binary);
    // A short read discards everything, so bytes() is empty rather than padded with the zeros from
    // resize().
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
