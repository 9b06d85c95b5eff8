#pragma once

// Symbols of the automation objects that other deliverables link against.
#define KV_X_API __attribute__((visibility("default")))
