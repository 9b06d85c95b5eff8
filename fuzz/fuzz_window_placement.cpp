// The main window's stored placement ("MainWindow" in the settings): any
// text either reads as ten numbers with a non-empty rectangle or is refused.
#include "WindowPlacement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto placement = SWindowPlacement::Parse(text);
    if (placement) {
        if (placement->normal.isEmpty())
            std::abort();
        // What was read writes back to a text that reads the same.
        const auto again = SWindowPlacement::Parse(placement->Format());
        if (!again || again->normal != placement->normal || again->showCmd != placement->showCmd)
            std::abort();
        placement->IsOnScreen({QRect(0, 0, 1920, 1080)});
    }
    return 0;
}
