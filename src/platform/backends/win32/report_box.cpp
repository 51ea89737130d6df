#include "report_box.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/standard_streams.h"
#include "os/wide_text.h"
#include "platform.h"

namespace platform::win32 {
namespace {

// Standard error is the writing end of this pipe; a report is far shorter than its buffer,
// so writing never waits for a reader.
HANDLE reportReader = nullptr;
constexpr DWORD pipeBuffer = 64 * 1024;
constexpr int standardErrorNumber = 2;

void showReport() {
    std::fflush(stderr);
    DWORD waiting = 0;
    if (!PeekNamedPipe(reportReader, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)
        return;
    std::string report(waiting, '\0');
    DWORD read = 0;
    if (!ReadFile(reportReader, report.data(), waiting, &read, nullptr)) return;
    report.resize(read);
    // The report's leading and trailing line breaks frame it on a console; a box needs
    // none.
    const std::size_t first = report.find_first_not_of('\n');
    const std::size_t last = report.find_last_not_of('\n');
    if (first == std::string::npos) return;
    const std::wstring text = os::wide(report.substr(first, last - first + 1));
    const std::wstring title = os::wide(gameName);
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void showUnseenReportAtExit() {
    if (reportReader != nullptr || os::standardErrorReachesSomething()) return;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reportReader, &writer, nullptr, pipeBuffer)) return;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_BINARY);
    if (descriptor < 0 || _dup2(descriptor, standardErrorNumber) != 0) {
        CloseHandle(reportReader);
        reportReader = nullptr;
        return;
    }
    // The C runtime left the stream of a missing standard error with no descriptor and
    // nothing to write with, and cannot reopen it; it is given the pipe's by hand.
    stderr->_file = standardErrorNumber;
    stderr->_flag = _IOWRT;
    SetStdHandle(STD_ERROR_HANDLE, writer);
    std::atexit(showReport);
}

}  // namespace platform::win32
