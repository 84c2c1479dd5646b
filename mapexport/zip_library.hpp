// libzip, opened the first time a KMZ archive is made instead of being loaded with the program: nearly
// every run of the command line makes none, and loading libzip (with the cryptography library it
// brings) cost each of them about 5 ms and 1.7 MB before anything else was done.
#pragma once
#include <zip.h>

namespace kelvora::mapexport {

// The libzip functions the KMZ writer calls, under their own names less the "zip_" prefix.
struct ZipLibrary {
    decltype(&::zip_error_init) error_init;
    decltype(&::zip_error_fini) error_fini;
    decltype(&::zip_error_strerror) error_strerror;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_source_buffer_create) source_buffer_create;
    decltype(&::zip_source_buffer) source_buffer;
    decltype(&::zip_source_keep) source_keep;
    decltype(&::zip_source_free) source_free;
    decltype(&::zip_source_open) source_open;
    decltype(&::zip_source_read) source_read;
    decltype(&::zip_source_close) source_close;
    decltype(&::zip_source_error) source_error;
    decltype(&::zip_open_from_source) open_from_source;
    decltype(&::zip_file_add) file_add;
    decltype(&::zip_set_file_compression) set_file_compression;
    decltype(&::zip_file_set_mtime) file_set_mtime;
    decltype(&::zip_close) close;
    decltype(&::zip_discard) discard;
};

// The library, opened once (by the name it was built against); throws std::runtime_error with the
// loader's reason when it cannot be opened or lacks one of the functions.
const ZipLibrary& zip_library();

}  // namespace kelvora::mapexport
