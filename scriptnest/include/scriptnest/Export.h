#pragma once

// Symbols of the script host that other deliverables link against.
#define SCRIPTNEST_API __attribute__((visibility("default")))
