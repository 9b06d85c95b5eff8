#pragma once

// Symbols of the storage library that other deliverables link against.
#define KV_FILEIO_API __attribute__((visibility("default")))
