#pragma once

// What the view and editor benchmarks share: an offscreen Qt application,
// the font they lay out with, and generated outline files written once per
// size into a scratch folder.
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace kv_bench {

// The application of type App (QGuiApplication or QApplication), made once
// on the offscreen platform unless another is asked for; it lives until the
// process ends.
template <class App> void EnsureOffscreenApp(const char* name) {
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new App(argc, argv);
    }
}

// DejaVu Sans 13 px: the same metrics on every machine with the fonts.
inline QFont BenchFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// A scratch folder for the benchmarks' files, made once.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/kv_bench_outlines.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        return pattern;
    }();
    return folder;
}

// A generated outline file of n items (seed 7) titled `title`, written once
// into the scratch folder.
inline std::string GeneratedOutlineFile(int64_t n, const std::string& title) {
    static std::map<std::string, bool> written;
    const std::string path = ScratchFolder() + "/" + title + std::to_string(n) + ".kvo";
    if (!written[path]) {
        kvtool::WriteNewOutline(path, title, kvtool::GenerateOutline(static_cast<size_t>(n), 7));
        written[path] = true;
    }
    return path;
}

} // namespace kv_bench
