// The boundary between the engine and its hosts: hosts are C programs (or
// any language binding C functions), so no C++ exception may leave an export.
// An export whose work can throw (an allocation, a standard container) runs
// that work inside guardExport, which turns an exception into the export's
// failure result and a log line naming the export.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include "util/log.h"

namespace vx {

// Logs "<export> failed: <reason>". Never throws, even when the log cannot
// be formatted for lack of memory.
inline void logExportFailure(const char* exportName, const char* reason) noexcept {
    try {
        logLine(std::string(exportName) + " failed: " + reason);
    } catch (...) {
    }
}

// Runs body(); on an exception logs it and returns failure instead.
template <typename Result, typename Body>
Result guardExport(const char* exportName, Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        logExportFailure(exportName, "out of memory");
    } catch (const std::exception& e) {
        logExportFailure(exportName, e.what());
    } catch (...) {
        logExportFailure(exportName, "unknown error");
    }
    return failure;
}

// The same for exports without a result.
template <typename Body>
void guardExport(const char* exportName, Body&& body) noexcept {
    static_assert(std::is_void_v<decltype(body())>, "an export with a result names its failure result");
    try {
        body();
    } catch (const std::bad_alloc&) {
        logExportFailure(exportName, "out of memory");
    } catch (const std::exception& e) {
        logExportFailure(exportName, e.what());
    } catch (...) {
        logExportFailure(exportName, "unknown error");
    }
}

// A piece of the engine's own work inside an export that also runs host code
// (start-up, the frame loop, shutdown): the host's callbacks stay outside the
// guard, so their errors remain the host's. False after logging `what` failed.
template <typename Body>
bool guardWork(const char* what, Body&& body) noexcept {
    return guardExport(what, false, [&body] {
        body();
        return true;
    });
}

}  // namespace vx
