/*
 * Loads libzip at run time with dlopen and hands out a table of its functions, each found with
 * dlsym. open_library opens the library with RTLD_NOW and RTLD_LOCAL, then binds every function
 * into one ZipLibrary. A function it cannot find leaves its pointer null and, if it is the first
 * one missing, sets the error text, while binding carries on. zip_library runs open_library once
 * per process; when an error was recorded, that call and every later one throw with the same
 * reason.
 */
#include "mapexport/zip_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace kelvora::mapexport {

namespace {

struct Loaded {
    ZipLibrary lib{};
    std::string error;  // why it could not be opened, else empty
};

// F is deduced as the member's function-pointer type, so the dlsym result is cast straight to it.
// error keeps only the first missing name: with two missing functions, only the earlier one in the
// binding order below is reported.
template <class F>
void bind(void* handle, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(::dlsym(handle, name));
    if (!fn && error.empty()) error = std::string("missing function ") + name;
}

Loaded open_library() {
    Loaded out;
    void* h = ::dlopen(KELVORA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        // dlerror can give null, so the text then falls back to a literal joined at compile time
        // with the library name macro.
        out.error = why ? why : "cannot open " KELVORA_LIBZIP_SONAME;
        return out;
    }
    ZipLibrary& z = out.lib;
    std::string& e = out.error;
    bind(h, "zip_error_init", z.error_init, e);
    bind(h, "zip_error_fini", z.error_fini, e);
    bind(h, "zip_error_strerror", z.error_strerror, e);
    bind(h, "zip_strerror", z.strerror, e);
    bind(h, "zip_source_buffer_create", z.source_buffer_create, e);
    bind(h, "zip_source_buffer", z.source_buffer, e);
    bind(h, "zip_source_keep", z.source_keep, e);
    bind(h, "zip_source_free", z.source_free, e);
    bind(h, "zip_source_open", z.source_open, e);
    bind(h, "zip_source_read", z.source_read, e);
    bind(h, "zip_source_close", z.source_close, e);
    bind(h, "zip_source_error", z.source_error, e);
    bind(h, "zip_open_from_source", z.open_from_source, e);
    bind(h, "zip_file_add", z.file_add, e);
    bind(h, "zip_set_file_compression", z.set_file_compression, e);
    bind(h, "zip_file_set_mtime", z.file_set_mtime, e);
    bind(h, "zip_close", z.close, e);
    bind(h, "zip_discard", z.discard, e);
    return out;  // the library stays open for the process's life
}

}  // namespace

const ZipLibrary& zip_library() {
    // The function-local static is built on the first call only, even when calls race, so a failed
    // open is never retried and later calls throw again from the stored error.
    static const Loaded loaded = open_library();
    if (!loaded.error.empty()) throw std::runtime_error("KMZ archive: libzip unavailable: " + loaded.error);
    return loaded.lib;
}

}  // namespace kelvora::mapexport
