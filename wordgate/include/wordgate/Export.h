#pragma once

// Symbols of the Word exchange library that the program and tools link against.
#define WORDGATE_API __attribute__((visibility("default")))
